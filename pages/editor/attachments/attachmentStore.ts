// The attachments of the open note: the list the bar shows, and the uploads and deletes that
// change it. Uploads run one after another so that two files never pick the same free name.
import { create } from 'zustand';
import { getFileSystemProvider } from '../../storage/activeStorage';
import type { Attachment } from '../../storage/format/types';
import { useToastStore } from '../../state/toastStore';
import { uploadNoteFile } from './attachmentUpload';

interface AttachmentState {
  noteId: string | null;
  attachments: Attachment[];
  /** Loads the note's list; a failure gives an empty list. */
  load: (noteId: string | null) => Promise<void>;
  uploadFile: (noteId: string, file: File) => Promise<Attachment | null>;
  /** Removes the file; on failure it stays listed and the user is told. */
  deleteAttachment: (id: string) => Promise<void>;
}

let queue: Promise<unknown> = Promise.resolve();

function toast(message: string, type: 'error' | 'warning') {
  useToastStore.getState().addToast(message, type);
}

export const useAttachmentStore = create<AttachmentState>()((set, get) => ({
  noteId: null,
  attachments: [],

  load: async (noteId) => {
    set({ noteId, attachments: [] });
    const provider = getFileSystemProvider();
    if (!noteId || !provider) return;
    const list = await provider.getAttachments(noteId).catch(() => []);
    if (get().noteId === noteId) set({ attachments: list });
  },

  uploadFile: (noteId, file) => {
    const run = async () => {
      const provider = getFileSystemProvider();
      if (!noteId || !provider) return null;
      const attachment = await uploadNoteFile({ storage: provider, toast }, noteId, file);
      if (attachment && get().noteId === noteId) {
        set({ attachments: [...get().attachments.filter((a) => a.id !== attachment.id), attachment] });
      }
      return attachment;
    };
    const result = queue.then(run, run);
    queue = result.catch(() => undefined);
    return result;
  },

  deleteAttachment: async (id) => {
    const provider = getFileSystemProvider();
    const attachment = get().attachments.find((a) => a.id === id);
    if (!provider || !attachment) return;
    try {
      await provider.deleteAttachment(attachment.noteId, attachment.fileName);
      set({ attachments: get().attachments.filter((a) => a.id !== id) });
    } catch (error) {
      console.error('Failed to delete attachment:', error);
      toast(`Failed to delete ${attachment.fileName}`, 'error');
    }
  },
}));
