import type { MainScreenFeatures } from '../workspace/main/features';
import { ExportMenu } from './ExportMenu';
import './export.css';

const FEATURES: MainScreenFeatures = {
  editor: { slots: { exportMenu: <ExportMenu /> } },
};

/** The editor's "Export" menu: Word, PDF, Markdown, copy, and sharing by e-mail. */
export function useExportFeature(): MainScreenFeatures {
  return FEATURES;
}
