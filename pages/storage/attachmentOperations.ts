// Files attached to a note: `.scrivlo/attachments/<note id>/<file name>`, with `.meta.json`
// recording the MIME types that differ from the guess by extension.
import {
  ATTACHMENT_META_FILE,
  ATTACHMENTS_DIR,
  attachmentFileType,
  formatAttachmentMeta,
  guessMimeType,
  parseAttachmentMeta,
  type Attachment,
  type AttachmentMetaFile,
} from './format';
import { mapLimit } from './concurrency';
import { ensureFolder, full, type VaultContext } from './vaultContext';
import { checkedName } from './vaultPaths';

/**
 * The folder of a note's attachments. Note ids and file names come from note files and dropped
 * files; neither may climb out of the attachments folder.
 */
function folderOf(noteId: string): string {
  return `${ATTACHMENTS_DIR}/${checkedName(noteId, 'note id')}`;
}

function fileOf(noteId: string, fileName: string): string {
  return `${folderOf(noteId)}/${checkedName(fileName, 'attachment')}`;
}

async function readTypes(ctx: VaultContext, noteId: string): Promise<AttachmentMetaFile> {
  try {
    const path = full(ctx, `${folderOf(noteId)}/${ATTACHMENT_META_FILE}`);
    return parseAttachmentMeta((await ctx.fs.exists(path)) ? await ctx.fs.readFile(path) : null);
  } catch {
    return {};
  }
}

async function writeTypes(ctx: VaultContext, noteId: string, types: AttachmentMetaFile): Promise<void> {
  await ctx.fs.writeFile(full(ctx, `${folderOf(noteId)}/${ATTACHMENT_META_FILE}`), formatAttachmentMeta(types));
}

async function describe(ctx: VaultContext, noteId: string, fileName: string, types: AttachmentMetaFile): Promise<Attachment> {
  const storagePath = full(ctx, fileOf(noteId, fileName));
  const status = await ctx.fs.stat(storagePath);
  return {
    id: `${noteId}/${fileName}`,
    noteId,
    fileName,
    fileType: attachmentFileType(fileName, types),
    fileSize: status.size,
    storagePath,
    createdAt: status.createdAt.toISOString(),
  };
}

export async function getAttachments(ctx: VaultContext, noteId: string): Promise<Attachment[]> {
  const folder = full(ctx, folderOf(noteId));
  if (!(await ctx.fs.exists(folder))) return [];
  const entries = await ctx.fs.listDirectory(folder);
  const types = await readTypes(ctx, noteId);
  const files = entries.filter((e) => !e.isDirectory && e.name !== ATTACHMENT_META_FILE);
  const described = await mapLimit(files, 8, (e) => describe(ctx, noteId, e.name, types).catch(() => null));
  return described.filter((a): a is Attachment => a !== null);
}

/** Stores the file (replacing one of the same name) and records its type when the guess is wrong. */
export async function uploadAttachment(
  ctx: VaultContext,
  noteId: string,
  fileName: string,
  bytes: Uint8Array,
  mimeType?: string,
): Promise<Attachment> {
  const path = fileOf(noteId, fileName);
  if (fileName === ATTACHMENT_META_FILE) throw new Error(`Invalid attachment name: ${fileName}`);
  await ensureFolder(ctx, folderOf(noteId));
  await ctx.fs.writeBinaryFile(full(ctx, path), bytes);
  const types = await readTypes(ctx, noteId);
  const recorded = Object.hasOwn(types, fileName) ? types[fileName] : undefined;
  const wanted = mimeType && mimeType !== guessMimeType(fileName) ? mimeType : undefined;
  if (wanted !== recorded) {
    // A replaced file's old type must not stick to the new one.
    if (wanted) types[fileName] = wanted;
    else delete types[fileName];
    await writeTypes(ctx, noteId, types);
  }
  return describe(ctx, noteId, fileName, types);
}

export async function readAttachment(ctx: VaultContext, noteId: string, fileName: string): Promise<Uint8Array> {
  return ctx.fs.readBinaryFile(full(ctx, fileOf(noteId, fileName)));
}

export async function deleteAttachment(ctx: VaultContext, noteId: string, fileName: string): Promise<void> {
  const path = full(ctx, fileOf(noteId, fileName));
  if (!(await ctx.fs.exists(path))) return;
  await ctx.fs.deleteFile(path);
  const types = await readTypes(ctx, noteId);
  if (Object.hasOwn(types, fileName)) {
    delete types[fileName];
    await writeTypes(ctx, noteId, types);
  }
}
