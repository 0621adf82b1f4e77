import type { ComponentType } from 'react';
import { useLocation } from 'react-router';
import { SideNavFrame, type SideNavEntry } from '../shell/placeholders/SideNavFrame';
import { usePageTitle } from '../shell/usePageTitle';
import { AccountSettings } from './AccountSettings';
import { AISettings } from './AISettings';
import { AppearanceSettings } from './AppearanceSettings';
import { GeneralSettings } from './GeneralSettings';
import { StorageSettings } from './StorageSettings';
import '../storage/vaults/vaults.css';
import './settings.css';

interface SettingsEntry extends SideNavEntry {
  Screen: ComponentType;
}

const SCREENS: SettingsEntry[] = [
  { label: 'General', path: '/settings/general', Screen: GeneralSettings },
  { label: 'Appearance', path: '/settings/appearance', Screen: AppearanceSettings },
  { label: 'AI', path: '/settings/ai', Screen: AISettings },
  { label: 'Storage', path: '/settings/storage', Screen: StorageSettings },
  { label: 'Account', path: '/settings/account', Screen: AccountSettings },
];

/** The settings frame with the screen of the current path. */
export default function SettingsScreen() {
  const { pathname } = useLocation();
  const entry = SCREENS.find((s) => s.path === pathname.replace(/\/+$/, '')) ?? SCREENS[0];
  usePageTitle(`${entry.label} settings`);
  const { Screen } = entry;
  return (
    <SideNavFrame heading="Settings" entries={SCREENS} maxWidth="42rem">
      <Screen key={entry.path} />
    </SideNavFrame>
  );
}
