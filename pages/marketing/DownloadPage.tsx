import { Link } from 'react-router';
import { isDesktop } from '../bridge/platform';
import { useToastStore } from '../state/toastStore';
import {
  ArrowLeftIcon,
  ArrowRightIcon,
  CheckIcon,
  CopyIcon,
  GlobeIcon,
  MonitorIcon,
} from '../shell/icons';
import { usePageTitle } from '../shell/usePageTitle';
import { MarketingLayout } from './MarketingLayout';

export const RUN_COMMAND = 'scripts/run.sh';

const REQUIREMENTS = [
  'Debian 12 or a compatible distribution',
  'Node.js 20 or newer',
  'git, for version history and sync',
];

export default function DownloadPage() {
  usePageTitle('Download');
  const addToast = useToastStore((s) => s.addToast);

  const copyCommand = async () => {
    try {
      await navigator.clipboard.writeText(RUN_COMMAND);
      addToast('Command copied to clipboard', 'success');
    } catch {
      addToast('Could not copy the command. Select it and copy it by hand.', 'error');
    }
  };

  return (
    <MarketingLayout>
      <main className="mk-download">
        <div className="mk-container mk-download__inner">
          <Link to="/" className="mk-back">
            <ArrowLeftIcon size={16} />
            Back to home
          </Link>
          <h1 className="mk-download__title">Download Scrivlo</h1>
          <p className="mk-download__lead">
            The desktop app: one native window, your vault in a folder on your disk, git sync on a
            schedule and your keys in the system keyring.
          </p>
          {isDesktop() && (
            <p className="mk-download__current">You are already using the desktop app.</p>
          )}

          <div className="mk-download__grid">
            <section className="mk-card mk-card--main" aria-labelledby="linux-title">
              <div className="mk-card__head">
                <span className="mk-feature__icon">
                  <MonitorIcon size={20} />
                </span>
                <div>
                  <h2 id="linux-title" className="mk-card__title">
                    Desktop app for Linux
                  </h2>
                  <p className="mk-card__subtitle">Built from the project source</p>
                </div>
              </div>
              <p className="mk-card__text">In the project folder, run:</p>
              <div className="mk-command">
                <code className="mk-command__text">
                  <span className="mk-command__prompt" aria-hidden="true">
                    ${' '}
                  </span>
                  {RUN_COMMAND}
                </code>
                <button type="button" className="btn btn--small btn--secondary" onClick={copyCommand}>
                  <CopyIcon size={15} />
                  Copy
                </button>
              </div>
              <p className="mk-card__text">
                It installs what is missing, builds the app and opens its window. Without a display
                it serves Scrivlo at <code>http://127.0.0.1:8080/</code> for your browser instead.
              </p>
              <ul className="mk-checklist">
                {REQUIREMENTS.map((item) => (
                  <li key={item}>
                    <CheckIcon size={16} />
                    {item}
                  </li>
                ))}
              </ul>
            </section>

            <section className="mk-card" aria-labelledby="browser-title">
              <div className="mk-card__head">
                <span className="mk-feature__icon">
                  <GlobeIcon size={20} />
                </span>
                <div>
                  <h2 id="browser-title" className="mk-card__title">
                    Prefer the browser?
                  </h2>
                  <p className="mk-card__subtitle">No install needed</p>
                </div>
              </div>
              <p className="mk-card__text">
                Scrivlo runs in the browser too. Open a local folder as your vault in a
                Chromium-based browser, or keep your notes in a GitHub repository.
              </p>
              <Link to="/editor" className="mk-card__link">
                Open in the browser
                <ArrowRightIcon size={16} />
              </Link>
            </section>
          </div>
        </div>
      </main>
    </MarketingLayout>
  );
}
