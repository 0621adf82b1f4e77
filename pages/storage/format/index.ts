// The note model and vault file formats: records, note files, titles, previews, file names,
// attachment paths, MIME guesses, vault layout rules and the `.scrivlo` JSON files.

export * from './types';
export * from './noteFile';
export { splitFrontMatter, readFrontMatter, writeFrontMatter } from './frontMatter';
export * from './title';
export * from './plainText';
export * from './fileNames';
export * from './attachmentPaths';
export * from './mimeTypes';
export * from './vaultRules';
export * from './vaultFiles';
