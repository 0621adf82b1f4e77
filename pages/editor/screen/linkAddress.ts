/** Link addresses typed by the user: web, mail and in-note addresses stay, anything else is a web address. */
const KEPT = /^(?:https?:\/\/|mailto:|#)/i;

export function normalizeLinkAddress(input: string): string {
  const address = input.trim();
  if (!address) return '';
  return KEPT.test(address) ? address : `https://${address}`;
}
