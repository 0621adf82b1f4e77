import type { ComponentType } from 'react';
import { Link } from 'react-router';
import {
  ArrowRightIcon,
  CalendarIcon,
  DownloadIcon,
  FileTextIcon,
  GitBranchIcon,
  LinkIcon,
  LockIcon,
  SparklesIcon,
  type IconProps,
} from '../shell/icons';
import { usePageTitle } from '../shell/usePageTitle';
import { MarketingLayout } from './MarketingLayout';
import { NotePreview } from './NotePreview';

const FEATURES: { icon: ComponentType<IconProps>; title: string; text: string }[] = [
  {
    icon: FileTextIcon,
    title: 'Plain Markdown files',
    text: 'Each note is a .md file with YAML front matter. Open it in any editor, search it with any tool, keep it for good.',
  },
  {
    icon: GitBranchIcon,
    title: 'History in git',
    text: 'Every change is committed, on your disk or to a GitHub branch. Compare versions line by line and restore any of them.',
  },
  {
    icon: LinkIcon,
    title: 'Linked thinking',
    text: 'Wikilinks, backlinks and an outline connect your notes, and full-text search finds any of them in a keystroke.',
  },
  {
    icon: SparklesIcon,
    title: 'Rich, yet readable',
    text: 'Callouts, toggles, task lists, tables, TeX math and Mermaid diagrams, all stored as Markdown you can read.',
  },
  {
    icon: CalendarIcon,
    title: 'Daily notes and templates',
    text: 'A note for every day or one running journal, and templates for the notes you write again and again.',
  },
  {
    icon: LockIcon,
    title: 'Private by design',
    text: 'Lock your vault with a PIN. Optional AI help uses your own key: Claude, OpenAI, Gemini, Mistral or a local Ollama.',
  },
];

export default function LandingPage() {
  usePageTitle();
  return (
    <MarketingLayout>
      <main>
        <section className="mk-hero">
          <div className="mk-container mk-hero__inner">
            <div className="mk-hero__copy">
              <p className="mk-eyebrow">Notes in plain Markdown</p>
              <h1 className="mk-hero__title">
                Your second brain, in plain Markdown files <em>you own</em>.
              </h1>
              <p className="mk-hero__lead">
                Scrivlo is a calm place to write, link and find everything you know. Every note is a
                Markdown file in a folder on your disk or a branch of your GitHub repository,
                versioned with git and readable by any tool.
              </p>
              <div className="mk-hero__actions">
                <Link to="/editor" className="btn btn--primary btn--large">
                  Open Editor
                  <ArrowRightIcon size={18} />
                </Link>
                <Link to="/download" className="btn btn--secondary btn--large">
                  <DownloadIcon size={18} />
                  Download
                </Link>
              </div>
              <p className="mk-hero__note">Desktop app for Linux · also runs in your browser</p>
            </div>
            <div className="mk-hero__art">
              <NotePreview />
            </div>
          </div>
        </section>

        <section className="mk-features" aria-labelledby="features-title">
          <div className="mk-container">
            <h2 id="features-title" className="mk-section-title">
              Everything a knowledge base needs, nothing that locks you in.
            </h2>
            <ul className="mk-features__grid">
              {FEATURES.map(({ icon: Icon, title, text }) => (
                <li key={title} className="mk-feature">
                  <span className="mk-feature__icon">
                    <Icon size={20} />
                  </span>
                  <h3 className="mk-feature__title">{title}</h3>
                  <p className="mk-feature__text">{text}</p>
                </li>
              ))}
            </ul>
          </div>
        </section>
      </main>
    </MarketingLayout>
  );
}
