import { useEffect, useId, useRef, useState, type SyntheticEvent } from 'react';
import { Modal } from '../../shell/Modal';
import { useUIStore } from '../../state/uiStore';
import { MIN_PIN_LENGTH, newPinError } from './pinHash';
import { usePinLockStore } from './pinLockStore';
import './lock.css';

/** The PIN dialog of the UI store: each opening starts empty, in the form the vault needs. */
export function PinDialog() {
  const open = useUIStore((s) => s.pinModalOpen);
  return open ? <PinDialogCard /> : null;
}

type Form = 'create' | 'enter';

const CREATE_TEXT =
  'Create a PIN to protect locked notes. Its hash is saved in this vault’s settings (.scrivlo/vault.json) and is synced or committed with the vault. Once entered, locked notes stay visible until the app restarts.';
const EXPOSURE_WARNING = 'The lock hides notes from people using this app, not from anyone who can read the vault’s files.';
const TAKEN_TEXT = 'A PIN was set for this vault on another device. Enter that PIN.';

function failureText(error: unknown): string {
  return error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
}

function PinDialogCard() {
  const [form, setForm] = useState<Form>(() => (usePinLockStore.getState().hasPinSet ? 'enter' : 'create'));
  const [pin, setPinText] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const pinRef = useRef<HTMLInputElement>(null);
  const confirmRef = useRef<HTMLInputElement>(null);
  const pinId = useId();
  const confirmId = useId();
  const errorId = useId();

  const focusLater = (target = pinRef) => setTimeout(() => target.current?.focus(), 100);
  useEffect(() => {
    const timer = focusLater();
    return () => clearTimeout(timer);
  }, []);

  const close = () => useUIStore.getState().closePinModal();
  const succeed = () => {
    const callback = useUIStore.getState().pinModalCallback;
    close();
    callback?.();
  };

  const submitEnter = async () => {
    if (pin === '') return;
    if (await usePinLockStore.getState().unlock(pin)) return succeed();
    if (!usePinLockStore.getState().hasPinSet) {
      // The PIN was removed from the vault meanwhile: a new one is needed.
      setForm('create');
      setError(null);
      return;
    }
    setError('Incorrect PIN');
    setPinText('');
    focusLater();
  };

  const submitCreate = async () => {
    const refusal = newPinError(pin, confirmation);
    if (refusal === 'short') return setError(`PIN must be at least ${MIN_PIN_LENGTH} characters`);
    if (refusal === 'mismatch') {
      setError('PINs do not match');
      setConfirmation('');
      focusLater(confirmRef);
      return;
    }
    const result = await usePinLockStore.getState().setPin(pin);
    if (result === 'set' || result === 'unlocked') return succeed();
    if (result === 'no-vault') return setError('No vault is open.');
    setForm('enter');
    setPinText('');
    setConfirmation('');
    setError(TAKEN_TEXT);
    focusLater();
  };

  const submit = async (event?: SyntheticEvent) => {
    event?.preventDefault();
    if (busy) return;
    setBusy(true);
    try {
      await (form === 'enter' ? submitEnter() : submitCreate());
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setBusy(false);
    }
  };

  const creating = form === 'create';
  return (
    <Modal
      open
      onClose={close}
      title={creating ? 'Create Vault PIN' : 'Enter PIN'}
      width="sm"
      className="pin-dialog"
      initialFocusRef={pinRef}
      describedBy={error ? errorId : undefined}
      footer={
        <>
          <button type="button" className="btn btn--secondary btn--small" onClick={close}>
            Cancel
          </button>
          <button type="button" className="btn btn--primary btn--small" disabled={busy} onClick={() => void submit()}>
            {creating ? 'Set PIN' : 'Unlock'}
          </button>
        </>
      }
    >
      {/* Enter in either field does what the second button does. */}
      <form
        className="pin-dialog__form"
        onSubmit={(event) => void submit(event)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing && event.target instanceof HTMLInputElement) void submit(event);
        }}
      >
        {creating && (
          <>
            <p className="pin-dialog__text">{CREATE_TEXT}</p>
            <p className="pin-dialog__warning">{EXPOSURE_WARNING}</p>
          </>
        )}
        <label htmlFor={pinId} className="pin-dialog__label">
          {creating ? 'New PIN' : 'PIN'}
        </label>
        <input
          id={pinId}
          ref={pinRef}
          className="pin-dialog__field"
          type="password"
          autoComplete="off"
          placeholder="Enter PIN"
          value={pin}
          onChange={(event) => {
            setPinText(event.target.value);
            setError(null);
          }}
        />
        {creating && (
          <>
            <label htmlFor={confirmId} className="pin-dialog__label">
              Confirm PIN
            </label>
            <input
              id={confirmId}
              ref={confirmRef}
              className="pin-dialog__field"
              type="password"
              autoComplete="off"
              placeholder="Confirm PIN"
              value={confirmation}
              onChange={(event) => {
                setConfirmation(event.target.value);
                setError(null);
              }}
            />
          </>
        )}
        {error && (
          <p id={errorId} className="pin-dialog__error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Modal>
  );
}
