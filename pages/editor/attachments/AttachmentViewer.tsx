import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { ViewerAttachment } from '../../state/uiStore';
import { openPdf } from './pdfjs';
import { blobType, downloadBytes, readViewerBytes, viewerType } from './viewerLoad';

type Loaded = { state: 'loading' } | { state: 'error'; message: string } | { state: 'ready'; bytes: Uint8Array };

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** The full-window viewer of one attachment: PDF pages, an image with zoom, or an audio player. */
export function AttachmentViewer({ attachment, onClose }: { attachment: ViewerAttachment; onClose: () => void }) {
  const [loaded, setLoaded] = useState<Loaded>({ state: 'loading' });
  const type = viewerType(attachment);

  useEffect(() => {
    let current = true;
    readViewerBytes(attachment).then(
      (bytes) => {
        if (!current) return;
        if (type === 'other') {
          downloadBytes(bytes, attachment.fileName);
          onClose();
        } else setLoaded({ state: 'ready', bytes });
      },
      (error: Error) => current && setLoaded({ state: 'error', message: error.message }),
    );
    return () => {
      current = false;
    };
    // A new record is a new viewer (the slot keys it); the close callback may change identity.
  }, [attachment]);

  let body: ReactNode;
  if (loaded.state === 'loading') body = <ViewerFrame onClose={onClose} title={attachment.fileName}><div className="viewer__spinner" role="status" aria-label="Loading" /></ViewerFrame>;
  else if (loaded.state === 'error')
    body = (
      <ViewerFrame onClose={onClose} title={attachment.fileName}>
        <div className="viewer__error" role="alert">
          <p>Failed to load: {loaded.message}</p>
          <button type="button" className="btn btn--secondary" onClick={onClose}>
            Close
          </button>
        </div>
      </ViewerFrame>
    );
  else if (type === 'pdf') body = <PdfViewer bytes={loaded.bytes} name={attachment.fileName} onClose={onClose} />;
  else if (type === 'image') body = <ImageViewer bytes={loaded.bytes} type={blobType(attachment)} name={attachment.fileName} onClose={onClose} />;
  else body = <AudioViewer bytes={loaded.bytes} type={blobType(attachment)} name={attachment.fileName} onClose={onClose} />;
  return createPortal(<div className="viewer" role="dialog" aria-modal="true" aria-label={attachment.fileName}>{body}</div>, document.body);
}

function useKeys(handler: (event: KeyboardEvent) => void) {
  const ref = useRef(handler);
  ref.current = handler;
  useEffect(() => {
    const listener = (event: KeyboardEvent) => ref.current(event);
    window.addEventListener('keydown', listener);
    return () => window.removeEventListener('keydown', listener);
  }, []);
}

function ViewerFrame({ title, icon, controls, onClose, children }: { title: string; icon?: string; controls?: ReactNode; onClose: () => void; children: ReactNode }) {
  useKeys((event) => event.key === 'Escape' && onClose());
  return (
    <>
      <header className="viewer__header">
        {icon && <span aria-hidden="true">{icon}</span>}
        <span className="viewer__title" title={title}>
          {title}
        </span>
        <span className="viewer__controls">{controls}</span>
        <button type="button" className="viewer__btn" aria-label="Close" title="Close" onClick={onClose}>
          ×
        </button>
      </header>
      <div className="viewer__stage">{children}</div>
    </>
  );
}

function ZoomControls({ zoom, onOut, onIn, onReset }: { zoom: number; onOut: () => void; onIn: () => void; onReset: () => void }) {
  return (
    <>
      <button type="button" className="viewer__btn" aria-label="Zoom out" title="Zoom out" onClick={onOut}>
        −
      </button>
      <button type="button" className="viewer__zoom" title="Reset zoom" onClick={onReset}>
        {Math.round(zoom * 100)}%
      </button>
      <button type="button" className="viewer__btn" aria-label="Zoom in" title="Zoom in" onClick={onIn}>
        +
      </button>
    </>
  );
}

type PdfDocument = Awaited<ReturnType<typeof openPdf>>;

const PDF_ZOOM = { start: 1.5, step: 0.25, min: 0.5, max: 4 };

function PdfViewer({ bytes, name, onClose }: { bytes: Uint8Array; name: string; onClose: () => void }) {
  const [pdf, setPdf] = useState<PdfDocument | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [pageNumber, setPageNumber] = useState(1);
  const [zoom, setZoom] = useState(PDF_ZOOM.start);
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    let doc: PdfDocument | null = null;
    let current = true;
    openPdf(bytes).then(
      (opened) => {
        doc = opened;
        if (current) setPdf(opened);
        else void opened.destroy();
      },
      (failure: Error) => current && setError(failure.message || 'Failed to load attachment'),
    );
    return () => {
      current = false;
      void doc?.destroy();
    };
  }, [bytes]);

  useEffect(() => {
    if (!pdf || !canvasRef.current) return;
    let task: { cancel(): void; promise: Promise<void> } | null = null;
    let current = true;
    void pdf.getPage(pageNumber).then((page) => {
      const canvas = canvasRef.current;
      if (!current || !canvas) return;
      const ratio = window.devicePixelRatio || 1;
      const viewport = page.getViewport({ scale: zoom });
      canvas.width = Math.floor(viewport.width * ratio);
      canvas.height = Math.floor(viewport.height * ratio);
      canvas.style.width = `${Math.floor(viewport.width)}px`;
      canvas.style.height = `${Math.floor(viewport.height)}px`;
      task = page.render({ canvas, viewport, transform: ratio !== 1 ? [ratio, 0, 0, ratio, 0, 0] : undefined });
      task.promise.catch(() => undefined);
    });
    return () => {
      current = false;
      task?.cancel();
    };
  }, [pdf, pageNumber, zoom]);

  const count = pdf?.numPages ?? 0;
  const zoomBy = (delta: number) => setZoom((z) => clamp(z + delta, PDF_ZOOM.min, PDF_ZOOM.max));
  useKeys((event) => {
    if (event.key === 'ArrowLeft') setPageNumber((n) => Math.max(1, n - 1));
    else if (event.key === 'ArrowRight') setPageNumber((n) => Math.min(count || 1, n + 1));
    else if (event.key === '=' || event.key === '+') zoomBy(PDF_ZOOM.step);
    else if (event.key === '-') zoomBy(-PDF_ZOOM.step);
  });

  const controls = (
    <>
      <button type="button" className="viewer__btn" aria-label="Previous page" title="Previous page" disabled={pageNumber <= 1} onClick={() => setPageNumber((n) => n - 1)}>
        ‹
      </button>
      <span className="viewer__pages">
        {count ? pageNumber : 0} / {count}
      </span>
      <button type="button" className="viewer__btn" aria-label="Next page" title="Next page" disabled={pageNumber >= count} onClick={() => setPageNumber((n) => n + 1)}>
        ›
      </button>
      <span className="viewer__divider" aria-hidden="true" />
      <ZoomControls zoom={zoom} onOut={() => zoomBy(-PDF_ZOOM.step)} onIn={() => zoomBy(PDF_ZOOM.step)} onReset={() => setZoom(PDF_ZOOM.start)} />
    </>
  );
  return (
    <ViewerFrame title={name} icon="📄" controls={controls} onClose={onClose}>
      {error ? (
        <div className="viewer__error" role="alert">
          <p>Failed to load: {error}</p>
        </div>
      ) : (
        <canvas ref={canvasRef} className="viewer__page" aria-label={`Page ${pageNumber}`} />
      )}
    </ViewerFrame>
  );
}

const IMAGE_ZOOM = { step: 0.25, wheelStep: 0.1, min: 0.25, max: 5 };

function useBlobUrl(bytes: Uint8Array, type: string): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    const objectUrl = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
    setUrl(objectUrl);
    return () => URL.revokeObjectURL(objectUrl);
  }, [bytes, type]);
  return url;
}

function ImageViewer({ bytes, type, name, onClose }: { bytes: Uint8Array; type: string; name: string; onClose: () => void }) {
  const url = useBlobUrl(bytes, type);
  const [zoom, setZoom] = useState(1);
  const zoomBy = (delta: number) => setZoom((z) => clamp(Math.round((z + delta) * 100) / 100, IMAGE_ZOOM.min, IMAGE_ZOOM.max));
  useKeys((event) => {
    if (event.key === '=' || event.key === '+') zoomBy(IMAGE_ZOOM.step);
    else if (event.key === '-') zoomBy(-IMAGE_ZOOM.step);
    else if (event.key === '0') setZoom(1);
  });
  const stageRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const stage = stageRef.current;
    if (!stage) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      zoomBy(event.deltaY > 0 ? -IMAGE_ZOOM.wheelStep : IMAGE_ZOOM.wheelStep);
    };
    stage.addEventListener('wheel', onWheel, { passive: false });
    return () => stage.removeEventListener('wheel', onWheel);
  }, []);
  return (
    <ViewerFrame title={name} icon="🖼️" controls={<ZoomControls zoom={zoom} onOut={() => zoomBy(-IMAGE_ZOOM.step)} onIn={() => zoomBy(IMAGE_ZOOM.step)} onReset={() => setZoom(1)} />} onClose={onClose}>
      <div ref={stageRef} className="viewer__image-stage">
        {/* Drawn only through <img>: an SVG's scripts never run in the app's origin. */}
        {url && <img className="viewer__image" src={url} alt={name} style={{ transform: `scale(${zoom})` }} />}
      </div>
    </ViewerFrame>
  );
}

function AudioViewer({ bytes, type, name, onClose }: { bytes: Uint8Array; type: string; name: string; onClose: () => void }) {
  const url = useBlobUrl(bytes, type);
  return (
    <ViewerFrame
      title={name}
      icon="🎵"
      controls={
        url && (
          <a className="viewer__download" href={url} download={name}>
            Download
          </a>
        )
      }
      onClose={onClose}
    >
      <div className="viewer__audio">{url && <audio controls src={url} aria-label={name} />}</div>
    </ViewerFrame>
  );
}
