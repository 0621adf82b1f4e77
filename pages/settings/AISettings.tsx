import { useId, useState } from 'react';
import { CUSTOM_INSTRUCTIONS_MAX, TONES, useAIStore, providerBaseUrl, type SpellingVariant, type Tone } from '../ai/aiStore';
import { PROVIDERS, type ProviderId } from '../ai/providers';
import { ScreenHeading, SelectField, type Choice } from './controls';
import { providerAddressProblem, secretStorageText } from './secretPlaces';
import { useSettledText } from './useSettledText';

const PROVIDER_CHOICES: Choice<ProviderId | null>[] = [{ label: 'Select a provider', value: null }, ...PROVIDERS.map((p) => ({ label: p.name, value: p.id }))];

const SPELLING: Choice<SpellingVariant | null>[] = [
  { label: 'No preference', value: null },
  { label: 'American English', value: 'american' },
  { label: 'British English', value: 'british' },
  { label: 'Australian English', value: 'australian' },
];

const TONE_CHOICES: Choice<Tone | null>[] = [{ label: 'None', value: null }, ...TONES.map((t) => ({ label: t, value: t }))];

const KEY_SAMPLES: Record<ProviderId, string> = {
  claude: 'sk-ant-...',
  openai: 'sk-...',
  gemini: 'AIza...',
  mistral: 'Your Mistral API key',
  ollama: 'Not needed for Ollama',
};

function ApiKeyField({ provider }: { provider: ProviderId }) {
  const id = useId();
  const stored = useAIStore((s) => s.apiKey) ?? '';
  const key = useSettledText(stored, (text) => useAIStore.getState().setApiKey(text || null));
  return (
    <div className="settings-field">
      <label className="settings-field__label" htmlFor={id}>
        API Key
      </label>
      <input
        id={id}
        type="password"
        className="settings-input settings-input--mono"
        placeholder={KEY_SAMPLES[provider]}
        autoComplete="off"
        spellCheck={false}
        value={key.draft}
        onChange={(event) => key.change(event.target.value)}
        onBlur={key.settle}
        onKeyDown={(event) => event.key === 'Enter' && key.settle()}
      />
    </div>
  );
}

function AddressField({ provider }: { provider: ProviderId }) {
  const id = useId();
  const stored = useAIStore((s) => s.baseUrls[provider]) ?? '';
  const [problem, setProblem] = useState<string | null>(null);
  const address = useSettledText(stored, (text) => {
    const issue = text.trim() ? providerAddressProblem(text.trim()) : null;
    setProblem(issue);
    if (!issue) useAIStore.getState().setBaseUrl(provider, text.trim() || null);
  });
  return (
    <div className="settings-field">
      <label className="settings-field__label" htmlFor={id}>
        API Address
      </label>
      <input
        id={id}
        className="settings-input settings-input--mono"
        placeholder={providerBaseUrl({ baseUrls: {} }, provider) || 'This app’s web service'}
        spellCheck={false}
        autoComplete="off"
        value={address.draft}
        onChange={(event) => address.change(event.target.value)}
        onBlur={address.settle}
      />
      {problem ? (
        <p className="settings-field__error" role="alert">
          {problem}
        </p>
      ) : (
        <p className="settings-field__help">Leave empty for the provider&apos;s own address.</p>
      )}
    </div>
  );
}

export function AISettings() {
  const provider = useAIStore((s) => s.provider) as ProviderId | null;
  const model = useAIStore((s) => s.model);
  const spelling = useAIStore((s) => s.spellingVariant);
  const tone = useAIStore((s) => s.defaultTone);
  const instructions = useAIStore((s) => s.customInstructions) ?? '';
  const info = PROVIDERS.find((p) => p.id === provider);
  const instructionsId = useId();
  const ai = useAIStore.getState;

  return (
    <>
      <ScreenHeading title="AI Assistant" subtitle="Configure your AI writing assistant. Bring your own API key." />
      <section className="settings-block" aria-labelledby={`${instructionsId}-config`}>
        <h2 id={`${instructionsId}-config`} className="settings-block__title">
          AI Configuration
        </h2>
        <p className="settings-block__text">Bring your own API key. {secretStorageText('Keys')}</p>
        <div className="settings-stack">
          <SelectField
            label="Provider"
            value={info ? info.id : null}
            choices={PROVIDER_CHOICES}
            onChange={(id) => (id ? ai().chooseProvider(id) : ai().setProvider(null))}
          />
          {info && (
            <>
              <ApiKeyField key={info.id} provider={info.id} />
              <SelectField
                label="Model"
                value={model ?? ''}
                choices={[...(model && !info.models.includes(model) ? [model] : []), ...info.models].map((m) => ({ label: m, value: m }))}
                onChange={(m) => ai().setModel(m)}
              />
              <AddressField key={`${info.id}-address`} provider={info.id} />
            </>
          )}
        </div>
      </section>
      <hr className="settings-divider" />
      <section className="settings-block" aria-labelledby={`${instructionsId}-defaults`}>
        <h2 id={`${instructionsId}-defaults`} className="settings-block__title">
          Writing Defaults
        </h2>
        <p className="settings-block__text">These preferences are applied to all AI actions automatically.</p>
        <div className="settings-stack">
          <SelectField label="Spelling" value={spelling as SpellingVariant | null} choices={SPELLING} onChange={(v) => ai().setSpellingVariant(v)} />
          <SelectField label="Default Tone" value={tone as Tone | null} choices={TONE_CHOICES} onChange={(v) => ai().setDefaultTone(v)} />
          <div className="settings-field">
            <label className="settings-field__label" htmlFor={instructionsId}>
              Custom Instructions
            </label>
            <textarea
              id={instructionsId}
              className="settings-input settings-textarea"
              rows={3}
              maxLength={CUSTOM_INSTRUCTIONS_MAX}
              placeholder="e.g. Use Oxford comma, avoid passive voice..."
              value={instructions}
              onChange={(event) => ai().setCustomInstructions(event.target.value || null)}
            />
            <p className="settings-counter">
              {instructions.length}/{CUSTOM_INSTRUCTIONS_MAX}
            </p>
          </div>
        </div>
      </section>
    </>
  );
}
