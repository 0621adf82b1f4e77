import { useState, type FormEvent } from 'react';
import { sanitizeRepoName } from './githubApi';

/** "Create a new private repo for your notes:" with its name field and button. */
export function CreateRepoBox({ creating, onCreate }: { creating: boolean; onCreate: (name: string) => Promise<boolean> }) {
  const [name, setName] = useState('');
  const blank = name.trim() === '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (creating || blank) return;
    if (await onCreate(name.trim())) setName('');
  };

  return (
    <form className="vault-box" onSubmit={submit}>
      <label className="vault-box__label" htmlFor="create-repo-name">
        Create a new private repo for your notes:
      </label>
      <div className="inline-form">
        <input
          id="create-repo-name"
          className="text-input text-input--mono"
          placeholder="my-notes"
          value={name}
          spellCheck={false}
          autoComplete="off"
          onChange={(event) => setName(sanitizeRepoName(event.target.value))}
        />
        <button type="submit" className="btn btn--primary btn--small" disabled={creating || blank}>
          {creating ? 'Creating…' : 'Create'}
        </button>
      </div>
    </form>
  );
}
