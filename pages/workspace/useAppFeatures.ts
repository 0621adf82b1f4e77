import type { MainScreenFeatures } from './main/features';
import { mergeFeatures } from './main/mergeFeatures';
import { useAttachmentsFeature } from '../editor/attachments/useAttachmentsFeature';
import { useFeatureGuideFeature } from '../editor/guide/useFeatureGuideFeature';
import { useLinksFeature } from '../editor/links/useLinksFeature';
import { useMetadataFeature } from '../editor/metadata/useMetadataFeature';
import { useEditorPopupsFeature } from '../editor/slash/useEditorPopupsFeature';
import { useDailyNotesFeature } from './daily/useDailyNotesFeature';
import { useTemplatesFeature } from './templates/useTemplatesFeature';
import { usePinLockFeature } from './lock/usePinLockFeature';
import { useAIFeature } from '../ai';
import { useTrashFeature } from './trash/useTrashFeature';
import { useVersionHistoryFeature } from '../vcs/history/useVersionHistoryFeature';
import { useSyncFeature } from '../vcs/sync/useSyncFeature';
import { useDraftsFeature } from '../vcs/drafts/useDraftsFeature';
import { useExportFeature } from '../export/useExportFeature';
import { useServiceFeature } from '../service/useServiceFeature';

/**
 * Every feature that plugs into the main screen, each a hook returning what it lends. Hooks are
 * called in this fixed order on every render, so the list never changes at run time.
 */
const FEATURE_HOOKS: ReadonlyArray<() => MainScreenFeatures> = [usePinLockFeature, useAIFeature, useEditorPopupsFeature, useFeatureGuideFeature, useLinksFeature, useMetadataFeature, useAttachmentsFeature, useDailyNotesFeature, useTemplatesFeature, useExportFeature, useServiceFeature, useSyncFeature, useTrashFeature, useVersionHistoryFeature, useDraftsFeature];

export function useAppFeatures(): MainScreenFeatures {
  return mergeFeatures(FEATURE_HOOKS.map((useFeature) => useFeature()));
}
