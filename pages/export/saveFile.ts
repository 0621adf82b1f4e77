// Hands a generated file to the user: a browser download, or on the desktop the host's save
// dialog (a web view drops downloads of generated files on the floor).
import { bytesToBase64 } from '../bridge/base64';
import { hostInvoke } from '../bridge/hostInvoke';
import { isDesktop } from '../bridge/platform';

/** True when the file was saved or handed to the browser; false when the user cancelled. */
export async function saveGeneratedFile(blob: Blob, fileName: string): Promise<boolean> {
  if (isDesktop()) {
    const data = bytesToBase64(new Uint8Array(await blob.arrayBuffer()));
    return (await hostInvoke('dialog.saveFile', { fileName, data })) !== null;
  }
  const { saveAs } = await import('file-saver');
  saveAs(blob, fileName);
  return true;
}
