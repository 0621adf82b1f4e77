import { useEffect, useMemo, useRef, useState } from 'react';
import { Modal } from '../../shell/Modal';
import { useToastStore } from '../../state/toastStore';
import { useNoteStore } from '../notes/noteStore';
import { useTemplatePickerStore } from './templatePickerStore';
import { useTemplatesStore } from './templatesStore';
import './templates.css';

/** "New Note": a blank note or one made from a template, in the folder the list shows. */
export function TemplatePicker() {
  const open = useTemplatePickerStore((s) => s.open);
  const folderPath = useTemplatePickerStore((s) => s.folderPath);
  if (!open) return null;
  return <PickerCard folderPath={folderPath} onClose={() => useTemplatePickerStore.getState().close()} />;
}

function PickerCard({ folderPath, onClose }: { folderPath: string | null; onClose: () => void }) {
  const templates = useTemplatesStore((s) => s.templates);
  const loading = useTemplatesStore((s) => s.isLoading);
  const [filter, setFilter] = useState('');
  const filterRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    void useTemplatesStore.getState().loadTemplates();
  }, []);

  const shown = useMemo(() => {
    const q = filter.trim().toLowerCase();
    return q ? templates.filter((t) => t.title.toLowerCase().includes(q)) : templates;
  }, [templates, filter]);

  const fail = (error: unknown) => useToastStore.getState().addToast(error instanceof Error ? error.message : 'Could not create the note', 'error');

  const blank = () => {
    onClose();
    useNoteStore.getState().createNote(folderPath).catch(fail);
  };
  const fromTemplate = (id: string) => {
    onClose();
    useTemplatesStore.getState().createNoteFromTemplate(id, folderPath).catch(fail);
  };

  return (
    <Modal open onClose={onClose} title="New Note" width={480} className="template-picker" initialFocusRef={filterRef}>
      <input
        ref={filterRef}
        className="template-picker__filter"
        placeholder="Search templates..."
        aria-label="Search templates"
        value={filter}
        onChange={(event) => setFilter(event.target.value)}
      />
      <div className="template-picker__grid">
        <button type="button" className="template-card template-card--blank" onClick={blank}>
          <span className="template-card__title">Blank Note</span>
          <span className="template-card__preview">Start from scratch</span>
        </button>
        {shown.map((template) => (
          <div key={template.id} className="template-card-wrap">
            <button type="button" className="template-card" onClick={() => fromTemplate(template.id)}>
              <span className="template-card__title">{template.title}</span>
              <span className="template-card__preview">{template.preview || 'No content'}</span>
            </button>
            <button
              type="button"
              className="template-card__delete"
              title="Delete template"
              aria-label={`Delete template ${template.title}`}
              onClick={() => void useTemplatesStore.getState().deleteTemplate(template.id)}
            >
              ×
            </button>
          </div>
        ))}
      </div>
      {!loading && templates.length === 0 && <p className="template-picker__empty">No templates yet. Right-click any note to save it as a template.</p>}
    </Modal>
  );
}
