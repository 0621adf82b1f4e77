import { useEffect, useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
import { useAttachmentStore } from '../editor/attachments';
import { useEditorStore } from '../editor/screen/editorStore';
import { CloseIcon } from '../shell/icons';
import { useNoteStore } from '../workspace/notes/noteStore';
import { MicIcon } from './aiIcons';
import { useAIStore } from './aiStore';
import { insertIntoNote } from './insertIntoNote';
import { formatDuration, recordingFileName, shouldRenameNote, voiceNoteTitle } from './recording';
import { canTranscribe, transcribeRecording } from './transcribe';
import { useRecorder } from './useRecorder';

/** The "Voice note" button of the editor's top bar and the recorder it opens. */
export function VoiceNoteButton() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" className="icon-btn" title="Voice note" aria-label="Voice note" onClick={() => setOpen(true)}>
        <MicIcon size={17} />
      </button>
      {open && createPortal(<VoiceRecorderPanel onClose={() => setOpen(false)} />, document.body)}
    </>
  );
}

/** Saves the recording to the open note; renames the note only while it has no real title. */
async function saveRecording(blob: Blob): Promise<boolean> {
  const note = useNoteStore.getState().activeNote;
  const actions = useEditorStore.getState().actions;
  if (!note || !actions) return false;
  if (shouldRenameNote(note.title)) actions.setTitle(voiceNoteTitle(new Date()));
  const file = new File([blob], recordingFileName(blob.type, Date.now()), { type: blob.type });
  return (await useAttachmentStore.getState().uploadFile(note.id, file)) !== null;
}

export function VoiceRecorderPanel({ onClose }: { onClose: () => void }) {
  const recorder = useRecorder();
  const transcribable = useAIStore((s) => canTranscribe(s));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const { audioBlob } = recorder;
  const audioUrl = useMemo(() => (audioBlob ? URL.createObjectURL(audioBlob) : null), [audioBlob]);

  useEffect(() => () => void (audioUrl && URL.revokeObjectURL(audioUrl)), [audioUrl]);
  // Opening the panel starts a recording at once.
  useEffect(() => recorder.start(), [recorder.start]);

  const transcribe = async (blob: Blob) => {
    setBusy(true);
    setError(null);
    try {
      const text = await transcribeRecording(blob);
      insertIntoNote(text);
      onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : 'Transcription failed');
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="voice-recorder" role="dialog" aria-label="Voice note">
      {!audioBlob ? (
        <div className="voice-recorder__row">
          <span className={`voice-recorder__dot${recorder.isRecording ? ' voice-recorder__dot--live' : ''}`} aria-hidden="true" />
          <span className="voice-recorder__time">{formatDuration(recorder.duration)}</span>
          <span className="voice-recorder__status">{recorder.isRecording ? 'Recording...' : recorder.startError ? 'No microphone' : 'Starting...'}</span>
          {recorder.isRecording && (
            <button type="button" className="btn btn--small" onClick={recorder.stop}>
              Stop
            </button>
          )}
          <button type="button" className="icon-btn" aria-label="Cancel recording" onClick={onClose}>
            <CloseIcon size={16} />
          </button>
        </div>
      ) : (
        <>
          <div className="voice-recorder__row">
            <audio className="voice-recorder__player" controls src={audioUrl ?? undefined} />
            <button type="button" className="icon-btn" aria-label="Dismiss" onClick={onClose}>
              <CloseIcon size={16} />
            </button>
          </div>
          <div className="voice-recorder__actions">
            <button type="button" className="btn btn--small btn--ghost" disabled={busy} onClick={() => (setError(null), recorder.start())}>
              Re-record
            </button>
            <button
              type="button"
              className="btn btn--small"
              disabled={busy}
              onClick={() => void saveRecording(audioBlob).then((saved) => saved && onClose())}
            >
              Save Audio
            </button>
            {transcribable && (
              <>
                <button type="button" className="btn btn--small" disabled={busy} onClick={() => void transcribe(audioBlob)}>
                  {busy ? 'Transcribing...' : 'Transcribe'}
                </button>
                <button
                  type="button"
                  className="btn btn--small btn--primary"
                  disabled={busy}
                  onClick={() => void saveRecording(audioBlob).then(() => transcribe(audioBlob))}
                >
                  {busy ? 'Processing...' : 'Save & Transcribe'}
                </button>
              </>
            )}
          </div>
        </>
      )}
      {(error ?? recorder.startError) && (
        <p className="voice-recorder__error" role="alert">
          {error ?? recorder.startError}
        </p>
      )}
    </div>
  );
}
