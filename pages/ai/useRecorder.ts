import { useCallback, useEffect, useRef, useState } from 'react';
import { preferredRecordingType } from './recording';

export interface Recorder {
  isRecording: boolean;
  /** Whole seconds since the recording started. */
  duration: number;
  audioBlob: Blob | null;
  /** Why the microphone could not be used, or null. */
  startError: string | null;
  start: () => void;
  stop: () => void;
  /** Stops everything and forgets the recording. */
  discard: () => void;
}

/** Records from the microphone with MediaRecorder while the calling panel is mounted. */
export function useRecorder(): Recorder {
  const [isRecording, setRecording] = useState(false);
  const [duration, setDuration] = useState(0);
  const [audioBlob, setBlob] = useState<Blob | null>(null);
  const [startError, setStartError] = useState<string | null>(null);
  const recorder = useRef<MediaRecorder | null>(null);
  const stream = useRef<MediaStream | null>(null);
  const timer = useRef<ReturnType<typeof setInterval> | undefined>(undefined);
  // Bumped on every start and discard, so a late microphone grant or stop event of an older
  // recording changes nothing.
  const generation = useRef(0);

  const release = () => {
    clearInterval(timer.current);
    stream.current?.getTracks().forEach((track) => track.stop());
    stream.current = null;
  };

  const discard = useCallback(() => {
    generation.current += 1;
    clearInterval(timer.current);
    const active = recorder.current;
    recorder.current = null;
    if (active && active.state !== 'inactive') active.stop();
    release();
    setRecording(false);
    setBlob(null);
    setStartError(null);
    setDuration(0);
  }, []);

  const start = useCallback(() => {
    discard();
    const mine = generation.current;
    navigator.mediaDevices
      .getUserMedia({ audio: true })
      .then((media) => {
        if (mine !== generation.current) {
          media.getTracks().forEach((track) => track.stop());
          return;
        }
        stream.current = media;
        const type = preferredRecordingType((t) => typeof MediaRecorder !== 'undefined' && MediaRecorder.isTypeSupported(t));
        const rec = new MediaRecorder(media, { mimeType: type });
        const pieces: Blob[] = [];
        rec.ondataavailable = (event) => {
          if (event.data.size > 0) pieces.push(event.data);
        };
        rec.onstop = () => {
          if (mine !== generation.current) return;
          setBlob(new Blob(pieces, { type: rec.mimeType || 'audio/webm' }));
          release();
        };
        recorder.current = rec;
        rec.start();
        setRecording(true);
        timer.current = setInterval(() => setDuration((d) => d + 1), 1000);
      })
      .catch((error: unknown) => {
        console.error('Failed to start recording:', error);
        if (mine !== generation.current) return;
        const reason = error instanceof Error && error.message ? error.message : 'the microphone is not available';
        setStartError(`Could not use the microphone: ${reason}`);
      });
  }, [discard]);

  const stop = useCallback(() => {
    clearInterval(timer.current);
    setRecording(false);
    if (recorder.current && recorder.current.state !== 'inactive') recorder.current.stop();
  }, []);

  useEffect(() => discard, [discard]);

  return { isRecording, duration, audioBlob, startError, start, stop, discard };
}
