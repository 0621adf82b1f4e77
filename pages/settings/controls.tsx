// Small building blocks shared by the settings screens.
import { useId, type ReactNode } from 'react';

export function ScreenHeading({ title, subtitle }: { title: string; subtitle: string }) {
  return (
    <header className="settings-heading">
      <h1 className="settings-heading__title">{title}</h1>
      <p className="settings-heading__subtitle">{subtitle}</p>
    </header>
  );
}

/** A section with a small upper-case heading. */
export function Section({ title, description, children }: { title: string; description?: ReactNode; children: ReactNode }) {
  const id = useId();
  return (
    <section className="settings-section" aria-labelledby={id}>
      <h2 id={id} className="settings-section__title">
        {title}
      </h2>
      {description && <p className="settings-section__text">{description}</p>}
      {children}
    </section>
  );
}

export interface Choice<V> {
  label: string;
  value: V;
}

/**
 * A labelled drop-down. Values are matched by their text form, so numbers and null work too
 * (null is the empty string).
 */
export function SelectField<V extends string | number | null>({
  label,
  help,
  value,
  choices,
  onChange,
  disabled,
}: {
  label: string;
  help?: string;
  value: V;
  choices: readonly Choice<V>[];
  onChange: (value: V) => void;
  disabled?: boolean;
}) {
  const id = useId();
  const key = (v: V) => (v === null ? '' : String(v));
  return (
    <div className="settings-field">
      <label className="settings-field__label" htmlFor={id}>
        {label}
      </label>
      <select
        id={id}
        className="settings-select"
        value={key(value)}
        disabled={disabled}
        onChange={(event) => {
          const chosen = choices.find((c) => key(c.value) === event.target.value);
          if (chosen) onChange(chosen.value);
        }}
      >
        {choices.map((c) => (
          <option key={key(c.value)} value={key(c.value)}>
            {c.label}
          </option>
        ))}
      </select>
      {help && <p className="settings-field__help">{help}</p>}
    </div>
  );
}

/** An on/off switch; `label` names it for assistive technology when no visible text does. */
export function Switch({ checked, onChange, label, disabled }: { checked: boolean; onChange: (on: boolean) => void; label: string; disabled?: boolean }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      className={`settings-switch${checked ? ' settings-switch--on' : ''}`}
      onClick={() => onChange(!checked)}
    >
      <span className="settings-switch__thumb" aria-hidden="true" />
    </button>
  );
}

/** A row with a title, a line of description and a switch at the right. */
export function SwitchRow({ title, description, checked, onChange }: { title: string; description: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <div className="settings-switch-row">
      <div>
        <div className="settings-switch-row__title">{title}</div>
        <div className="settings-switch-row__text">{description}</div>
      </div>
      <Switch checked={checked} onChange={onChange} label={title} />
    </div>
  );
}

export function Spinner() {
  return <span className="settings-spinner" aria-hidden="true" />;
}

export function errorMessage(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
