import { useAttachmentStore } from '../editor/attachments';
import { usePdfImportStore } from '../editor/attachments/pdfImportStore';
import { Modal } from '../shell/Modal';
import { ErrorCircleIcon } from '../shell/icons';
import { DocumentIcon } from './aiIcons';
import { isAIConfigured, useAIStore } from './aiStore';
import { insertIntoNote, insertPlainText } from './insertIntoNote';
import { dismissPdfPanel, enhancePdfText, usePdfEnhanceStore } from './pdfEnhancement';

const isPdfName = (name: string, type: string) => type === 'application/pdf' || /\.pdf$/i.test(name);

/** Whether the dropped PDF has been stored: an attachment that arrived after the drop. */
function usePdfSaved(): boolean {
  const droppedAt = usePdfEnhanceStore((s) => s.droppedAt);
  return useAttachmentStore((s) =>
    s.attachments.some((a) => isPdfName(a.fileName, a.fileType) && Date.parse(a.createdAt) >= droppedAt - 1000),
  );
}

/** The panel of a dropped PDF: its text, and the AI's structured version of it. */
export function PdfEnhancementPanel() {
  const imported = usePdfImportStore((s) => s.state);
  const enhance = usePdfEnhanceStore((s) => s.state);
  const configured = useAIStore((s) => isAIConfigured(s));
  const saved = usePdfSaved();
  if (imported.stage === 'idle') return null;
  const file = imported.fileName;

  const finish = (insert: () => void) => {
    insert();
    dismissPdfPanel();
  };

  let title: string;
  let body: React.ReactNode;
  let footer: React.ReactNode = null;
  const errorBody = (message: string) => (
    <div className="pdf-enhance__error" role="alert">
      <ErrorCircleIcon size={28} />
      <p className="pdf-enhance__error-title">Error processing {file}</p>
      <p>{message}</p>
    </div>
  );
  const closeButton = (
    <button type="button" className="btn btn--secondary" onClick={dismissPdfPanel}>
      Close
    </button>
  );

  if (imported.stage === 'extracting') {
    title = 'Extracting PDF...';
    body = (
      <p className="pdf-enhance__working">
        <span className="ai-spinner" aria-hidden="true" /> Extracting text from {file}...
      </p>
    );
  } else if (imported.stage === 'error') {
    title = 'Error';
    body = errorBody(imported.message);
    footer = closeButton;
  } else if (enhance.stage === 'error') {
    title = 'Error';
    body = errorBody(enhance.message);
    footer = closeButton;
  } else if (enhance.stage === 'enhancing') {
    title = 'Enhancing with AI...';
    body = (
      <>
        <p className="pdf-enhance__working">
          <span className="ai-spinner" aria-hidden="true" /> Enhancing with AI...
        </p>
        <pre className="pdf-enhance__text">{enhance.reply || '...'}</pre>
      </>
    );
    footer = (
      <button type="button" className="btn btn--secondary" onClick={dismissPdfPanel}>
        Cancel
      </button>
    );
  } else if (enhance.stage === 'enhanced') {
    title = 'Enhanced Content';
    body = (
      <>
        <p>AI-enhanced markdown ready:</p>
        <pre className="pdf-enhance__text">{enhance.reply}</pre>
      </>
    );
    footer = (
      <>
        <button type="button" className="btn btn--secondary" onClick={() => finish(() => insertPlainText(imported.text))}>
          Keep Original
        </button>
        <button type="button" className="btn btn--primary" onClick={() => finish(() => insertIntoNote(enhance.reply))}>
          Accept Enhanced
        </button>
      </>
    );
  } else {
    const hasText = imported.text.trim() !== '';
    title = 'PDF Content';
    body = (
      <>
        <p className="pdf-enhance__meta">
          Extracted {imported.pageCount} {imported.pageCount === 1 ? 'page' : 'pages'} from {file}
          {saved && <span className="pdf-enhance__saved">PDF saved</span>}
        </p>
        <pre className="pdf-enhance__text">{hasText ? imported.text : '(No text content found)'}</pre>
        {!configured && <p className="pdf-enhance__hint">Configure AI in Settings to enhance formatting</p>}
      </>
    );
    footer = (
      <>
        <button type="button" className="btn btn--secondary" onClick={dismissPdfPanel}>
          Cancel
        </button>
        {configured && hasText && (
          <button type="button" className="btn" onClick={() => void enhancePdfText(imported.text)}>
            Enhance with AI
          </button>
        )}
        <button type="button" className="btn btn--primary" disabled={!hasText} onClick={() => finish(() => insertPlainText(imported.text))}>
          Insert Raw Text
        </button>
      </>
    );
  }

  return (
    <Modal
      open
      onClose={dismissPdfPanel}
      width={672}
      className="pdf-enhance"
      title={
        <span className="pdf-enhance__title">
          <DocumentIcon size={18} /> {title}
        </span>
      }
      footer={footer}
    >
      {body}
    </Modal>
  );
}
