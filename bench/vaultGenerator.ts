// A realistic vault for the storage benchmark: nested folders, front matter, headings,
// paragraphs, lists, task lists, tables, links, wikilinks, code and attachment images.
// Deterministic for a given seed. About 2.5 KB per note (10,000 notes ≈ 25 MB).
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const WORDS = (
  'the of and to in is that for it as was with be by on not he this are or his from at which but have an they ' +
  'you were her all she there would their we him been has when who will more no if out so said what up its about ' +
  'into than them can only other new some could time these two may then do first any my now such like our over man ' +
  'me even most made after also did many before must through back years where much your way well down should ' +
  'because each just those people how too little state good very make world still own see men work long get here ' +
  'between both life being under never day same another know while last might us great old year off come since ' +
  'against go came right used take three project meeting budget design review release customer roadmap garden ' +
  'recipe travel journal research paper experiment hypothesis result summary deadline invoice contract quarterly ' +
  'planning retrospective architecture database migration server latency throughput coffee morning evening ' +
  'weekend holiday museum library concert mountain river forest ocean harbour village market bakery kitchen'
).split(' ');
const CAPITALISED = ['Alice', 'Berlin', 'Kyoto', 'Monday', 'Friday', 'Scrivlo', 'Q3', 'OKR', 'Lisbon', 'Dr. Müller', 'São Paulo', 'Zoë'];
const TAGS = ['work', 'personal', 'ideas', 'reading', 'project', 'meeting', 'todo', 'travel', 'recipe', 'research', 'health', 'finance'];
const TOP_FOLDERS = ['Projects', 'Areas', 'Resources', 'Archive', 'Journal', 'Meetings', 'Reading', 'Recipes', 'Travel', 'Research', 'Clients', 'Personal'];

/** mulberry32: small, fast, deterministic. */
function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export interface GeneratedVault {
  notes: number;
  folders: number;
  bytes: number;
  /** Titles of a few generated notes, for title queries. */
  sampleTitles: string[];
}

/**
 * The vault of `notes` notes kept in `dir` for later runs, described by `DIR.json` beside it;
 * generated (again) only when that file describes no vault of that size. A 100,000-note vault
 * takes minutes to generate.
 */
export function keptVault(dir: string, notes: number): { vault: GeneratedVault; generated: boolean } {
  const info = `${dir}.json`;
  const kept = existsSync(info) ? (JSON.parse(readFileSync(info, 'utf8')) as GeneratedVault) : null;
  if (kept?.notes === notes) return { vault: kept, generated: false };
  const vault = generateVault(dir, { notes });
  writeFileSync(info, JSON.stringify(vault));
  return { vault, generated: true };
}

export function generateVault(dir: string, options: { notes?: number; seed?: number } = {}): GeneratedVault {
  const count = options.notes ?? 10_000;
  const rand = random(options.seed ?? 20250110);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)];
  const int = (min: number, max: number) => min + Math.floor(rand() * (max - min + 1));
  const sentence = (min = 6, max = 18) => {
    const words = Array.from({ length: int(min, max) }, () => (rand() < 0.05 ? pick(CAPITALISED) : pick(WORDS)));
    if (rand() < 0.15) words[int(0, words.length - 1)] = `**${pick(WORDS)}**`;
    if (rand() < 0.1) words[int(0, words.length - 1)] = `*${pick(WORDS)}*`;
    const text = words.join(' ');
    return text[0].toUpperCase() + text.slice(1) + '.';
  };

  rmSync(dir, { recursive: true, force: true });
  const folders: string[] = [''];
  for (const top of TOP_FOLDERS) {
    folders.push(top);
    for (let i = 0, n = int(2, 8); i < n; i++) {
      const sub = `${top}/${pick(WORDS)}-${i}`;
      folders.push(sub);
      for (let j = 0, m = int(0, 3); j < m; j++) folders.push(`${sub}/${pick(WORDS)}-${j}`);
    }
  }
  for (const folder of folders) mkdirSync(join(dir, folder), { recursive: true });

  const titles: string[] = [];
  let bytes = 0;
  const used = new Set<string>();
  const day = Date.UTC(2023, 0, 1);
  for (let n = 0; n < count; n++) {
    const title = `${pick(WORDS)[0].toUpperCase()}${pick(WORDS).slice(1)} ${pick(WORDS)} ${pick(WORDS)} ${n}`;
    titles.push(title);
    const parts: string[] = [`# ${title}`, ''];
    const blocks = int(4, 30);
    for (let b = 0; b < blocks; b++) {
      const kind = rand();
      if (kind < 0.45) parts.push(Array.from({ length: int(1, 4) }, () => sentence()).join(' '));
      else if (kind < 0.55) parts.push(`## ${sentence(2, 5).slice(0, -1)}`);
      else if (kind < 0.67) parts.push(Array.from({ length: int(2, 6) }, () => `- ${sentence(3, 10)}`).join('\n'));
      else if (kind < 0.77) parts.push(Array.from({ length: int(2, 6) }, () => `- [${rand() < 0.4 ? 'x' : ' '}] ${sentence(3, 8)}`).join('\n'));
      else if (kind < 0.84) {
        const cols = int(2, 4);
        const row = () => `| ${Array.from({ length: cols }, () => pick(WORDS)).join(' | ')} |`;
        parts.push([row(), `|${' --- |'.repeat(cols)}`, ...Array.from({ length: int(2, 6) }, row)].join('\n'));
      } else if (kind < 0.91) {
        parts.push(`See [${pick(WORDS)} notes](https://example.com/${pick(WORDS)}/${n}) and [[${titles[int(0, titles.length - 1)]}]]. ${sentence()}`);
      } else if (kind < 0.95) parts.push(['```ts', `const ${pick(WORDS)}Value = ${int(1, 999)};`, `console.log(${pick(WORDS)}Value);`, '```'].join('\n'));
      else if (kind < 0.98) parts.push(`> ${sentence()}`);
      else parts.push(`![${pick(WORDS)}](../.scrivlo/attachments/n${n}/image-${b}.png)`);
      parts.push('');
    }
    const created = new Date(day + int(0, 700) * 86_400_000 + int(0, 86_399_999));
    const modified = new Date(created.getTime() + int(0, 90) * 86_400_000);
    const tags = Array.from(new Set(Array.from({ length: int(0, 3) }, () => pick(TAGS))));
    const fm = [
      '---',
      `id: ${crypto.randomUUID()}`,
      ...(tags.length ? ['tags:', ...tags.map((t) => `  - ${t}`)] : []),
      ...(rand() < 0.05 ? ['pinned: true'] : []),
      `created: '${created.toISOString()}'`,
      `modified: '${modified.toISOString()}'`,
      '---',
    ];
    const text = `${fm.join('\n')}\n${parts.join('\n')}`;
    const folder = rand() < 0.05 ? '' : pick(folders);
    let name = `${title.toLowerCase().replace(/\s+/g, '-')}.md`;
    while (used.has(`${folder}/${name}`)) name = `x-${name}`;
    used.add(`${folder}/${name}`);
    writeFileSync(join(dir, folder, name), text);
    bytes += Buffer.byteLength(text);
  }
  // Every 997th title from 10,000 notes up; small vaults still give ten.
  const sampleStep = Math.min(997, Math.max(1, Math.floor(count / 10)));
  return { notes: count, folders: folders.length - 1, bytes, sampleTitles: titles.filter((_, i) => i % sampleStep === 0) };
}
