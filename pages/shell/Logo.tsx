/** The Scrivlo mark: a folded page with lines of text, on the accent colour. */
export function LogoMark({ size = 28, className }: { size?: number; className?: string }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 64 64"
      className={className}
      aria-hidden="true"
      focusable="false"
    >
      <rect width="64" height="64" rx="15" fill="var(--color-accent-primary)" />
      <path
        d="M21 14h15.5L45 22.5V47a3 3 0 0 1-3 3H21a3 3 0 0 1-3-3V17a3 3 0 0 1 3-3z"
        fill="var(--color-text-inverse)"
      />
      <path d="M36.5 14v6.5a2 2 0 0 0 2 2H45z" fill="var(--color-accent-primary)" opacity="0.35" />
      <path
        d="M24 30h15M24 36h15M24 42h9"
        stroke="var(--color-accent-primary)"
        strokeWidth="3"
        strokeLinecap="round"
      />
    </svg>
  );
}

/** The mark with the product name beside it. */
export function Wordmark({ size = 28 }: { size?: number }) {
  return (
    <span className="wordmark">
      <LogoMark size={size} />
      <span className="wordmark__name">Scrivlo</span>
    </span>
  );
}
