import { useLocation } from 'react-router';
import { usePageTitle } from '../usePageTitle';
import { PlaceholderNotice } from './PlaceholderNotice';
import { SideNavFrame, type SideNavEntry } from './SideNavFrame';

const SECTIONS: SideNavEntry[] = [
  { label: 'General', path: '/settings/general' },
  { label: 'Appearance', path: '/settings/appearance' },
  { label: 'AI', path: '/settings/ai' },
  { label: 'Storage', path: '/settings/storage' },
  { label: 'Account', path: '/settings/account' },
];

export default function SettingsPlaceholder() {
  const { pathname } = useLocation();
  const section = SECTIONS.find((s) => s.path === pathname.replace(/\/+$/, '')) ?? SECTIONS[0];
  usePageTitle(`${section.label} settings`);
  return (
    <SideNavFrame heading="Settings" entries={SECTIONS} maxWidth="42rem">
      <PlaceholderNotice title={section.label}>
        These settings are not available in this build yet.
      </PlaceholderNotice>
    </SideNavFrame>
  );
}
