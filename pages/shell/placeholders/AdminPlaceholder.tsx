import { useLocation } from 'react-router';
import { usePageTitle } from '../usePageTitle';
import { PlaceholderNotice } from './PlaceholderNotice';
import { SideNavFrame, type SideNavEntry } from './SideNavFrame';

const SECTIONS: SideNavEntry[] = [
  { label: 'Dashboard', path: '/admin' },
  { label: 'Users', path: '/admin/users' },
];

export default function AdminPlaceholder() {
  const { pathname } = useLocation();
  const section = SECTIONS.find((s) => s.path === pathname.replace(/\/+$/, '')) ?? SECTIONS[0];
  usePageTitle(`Admin · ${section.label}`);
  return (
    <SideNavFrame heading="Admin" entries={SECTIONS} maxWidth="56rem">
      <PlaceholderNotice title={section.label}>
        The admin console is not available in this build yet.
      </PlaceholderNotice>
    </SideNavFrame>
  );
}
