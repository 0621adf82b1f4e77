import { useEffect, useId, useState } from 'react';
import { useAIStore } from '../ai/aiStore';
import { loadDigestConfig, type DigestConfig } from '../service/digest';
import { useGitHubStore } from '../state/githubStore';
import { useSettingsStore } from '../state/settingsStore';
import { useToastStore } from '../state/toastStore';
import { Spinner, Switch } from './controls';
import { defaultDigestForm, DIGEST_HOURS, DIGEST_TIMEZONES, saveDigest, sendTestDigest, zoneLabel, type Outcome } from './digestForm';

/** The form, shown once the stored configuration was asked for (whether that worked or not). */
export function DigestSection() {
  const token = useGitHubStore((s) => s.token);
  const [form, setForm] = useState<DigestConfig>(defaultDigestForm);
  const [loaded, setLoaded] = useState(false);
  const [saving, setSaving] = useState(false);
  const [sending, setSending] = useState(false);
  const ids = { email: useId(), hour: useId(), zone: useId() };

  useEffect(() => {
    if (!token) return;
    let alive = true;
    loadDigestConfig(token)
      .then((config) => {
        if (alive && config) setForm((f) => ({ ...f, ...config }));
      })
      .catch((error: unknown) => console.error('Failed to load digest settings:', error))
      .finally(() => {
        if (alive) setLoaded(true);
      });
    return () => {
      alive = false;
    };
  }, [token]);

  if (!loaded || !token) {
    return (
      <div className="settings-loading" role="status">
        <Spinner /> Loading digest settings...
      </div>
    );
  }

  const toast = (outcome: Outcome) => useToastStore.getState().addToast(outcome.message, outcome.type);
  const update = (changes: Partial<DigestConfig>) => setForm((f) => ({ ...f, ...changes }));

  const save = async () => {
    const github = useGitHubStore.getState();
    const ai = useAIStore.getState();
    setSaving(true);
    try {
      toast(
        await saveDigest({
          ...form,
          githubToken: token,
          repo: github.selectedRepo ? { ...github.selectedRepo, branch: github.selectedBranch } : null,
          dailyNotesFolder: useSettingsStore.getState().dailyNotesFolderPath,
          ai: { provider: ai.provider, apiKey: ai.apiKey, model: ai.model },
        }),
      );
    } finally {
      setSaving(false);
    }
  };

  const sendTest = async () => {
    setSending(true);
    try {
      toast(await sendTestDigest(token, form.email));
    } finally {
      setSending(false);
    }
  };

  return (
    <section className="settings-block" aria-labelledby={`${ids.email}-title`}>
      <h2 id={`${ids.email}-title`} className="settings-block__title">
        Morning Journal Digest
      </h2>
      <p className="settings-block__text">Get an AI-powered summary of yesterday&apos;s journal entries emailed to you each morning.</p>
      <div className="settings-inline">
        <Switch checked={form.enabled} onChange={(enabled) => update({ enabled })} label="Morning Journal Digest" />
        <span>{form.enabled ? 'Enabled' : 'Disabled'}</span>
      </div>
      {form.enabled && (
        <div className="settings-stack">
          <div className="settings-field">
            <label className="settings-field__label" htmlFor={ids.email}>
              Email
            </label>
            <input
              id={ids.email}
              type="email"
              className="settings-input"
              placeholder="you@example.com"
              value={form.email}
              onChange={(event) => update({ email: event.target.value })}
            />
          </div>
          <div className="settings-grid">
            <div className="settings-field">
              <label className="settings-field__label" htmlFor={ids.hour}>
                Delivery Time
              </label>
              <select id={ids.hour} className="settings-select" value={form.preferred_hour} onChange={(event) => update({ preferred_hour: Number(event.target.value) })}>
                {DIGEST_HOURS.map((h) => (
                  <option key={h.value} value={h.value}>
                    {h.label}
                  </option>
                ))}
              </select>
            </div>
            <div className="settings-field">
              <label className="settings-field__label" htmlFor={ids.zone}>
                Timezone
              </label>
              {/* A zone outside the list is kept and sent as it is; the list then shows none chosen. */}
              <select id={ids.zone} className="settings-select" value={form.timezone} onChange={(event) => update({ timezone: event.target.value })}>
                {!(DIGEST_TIMEZONES as readonly string[]).includes(form.timezone) && <option value={form.timezone} hidden />}
                {DIGEST_TIMEZONES.map((zone) => (
                  <option key={zone} value={zone}>
                    {zoneLabel(zone)}
                  </option>
                ))}
              </select>
            </div>
          </div>
        </div>
      )}
      <div className="settings-actions">
        <button type="button" className="btn btn--primary btn--small" disabled={saving} onClick={() => void save()}>
          {saving ? 'Saving...' : 'Save'}
        </button>
        {form.enabled && (
          <button type="button" className="btn btn--secondary btn--small" disabled={sending || saving} onClick={() => void sendTest()}>
            {sending ? 'Sending...' : 'Send Test Email'}
          </button>
        )}
      </div>
    </section>
  );
}
