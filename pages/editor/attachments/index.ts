// Attachments of notes: uploads with limits and compression, the bar, the file drop, the viewers.
export { useAttachmentsFeature } from './useAttachmentsFeature';
export { useAttachmentStore } from './attachmentStore';
export { uploadNoteFile, type AttachmentStorage, type UploadDeps } from './attachmentUpload';
export { compressImage } from './imageCompression';
export { extractPdfText } from './pdfText';
export { useAttachmentUrl } from './useObjectUrl';
