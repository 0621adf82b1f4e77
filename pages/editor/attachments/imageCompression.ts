// Shrinks images on their way into the vault: at most 1024 pixels a side, JPEG at quality 0.6.
import { COMPRESSIBLE_TYPES, jpegName, MIN_COMPRESS_BYTES } from './uploadRules';

export const MAX_IMAGE_SIDE = 1024;
export const JPEG_QUALITY = 0.6;

/** The drawn size: scaled down by the larger overshoot, each side rounded; small images keep theirs. */
export function targetSize(width: number, height: number): { width: number; height: number } {
  if (width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE) return { width, height };
  const scale = Math.min(MAX_IMAGE_SIDE / width, MAX_IMAGE_SIDE / height);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

async function encodeJpeg(bitmap: ImageBitmap, width: number, height: number): Promise<Blob> {
  if (typeof OffscreenCanvas !== 'undefined') {
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    if (!context) throw new Error('No 2D canvas');
    draw(context, bitmap, width, height);
    return canvas.convertToBlob({ type: 'image/jpeg', quality: JPEG_QUALITY });
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('No 2D canvas');
  draw(context, bitmap, width, height);
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('JPEG encoding failed'))), 'image/jpeg', JPEG_QUALITY),
  );
}

function draw(context: OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D, bitmap: ImageBitmap, width: number, height: number) {
  // JPEG has no alpha: transparent pixels would otherwise come out black.
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.drawImage(bitmap, 0, 0, width, height);
}

/**
 * The file to store for `file`: a smaller JPEG when compression pays, else the file itself.
 * Any decoding or encoding failure keeps the original.
 */
export async function compressImage(file: File): Promise<File> {
  if (!COMPRESSIBLE_TYPES.has(file.type) || file.size < MIN_COMPRESS_BYTES) return file;
  let bitmap: ImageBitmap | null = null;
  try {
    // Phone photos carry their rotation in EXIF; the pixels must be turned before drawing.
    bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
    const { width, height } = targetSize(bitmap.width, bitmap.height);
    const jpeg = await encodeJpeg(bitmap, width, height);
    if (jpeg.size >= file.size) return file;
    return new File([jpeg], jpegName(file.name), { type: 'image/jpeg', lastModified: file.lastModified });
  } catch {
    return file;
  } finally {
    bitmap?.close();
  }
}
