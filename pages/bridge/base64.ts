// Binary payloads cross the host bridge as Base64 text. Both directions work in fixed-size
// chunks so that a large attachment costs linear time and no giant intermediate strings.

/** A multiple of 3, so that every chunk but the last encodes without padding. */
const ENCODE_CHUNK_BYTES = 3 * 8192;
/** A multiple of 4, so that every chunk decodes on its own. */
const DECODE_CHUNK_CHARS = 4 * 8192;

export function bytesToBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += ENCODE_CHUNK_BYTES) {
    const chunk = bytes.subarray(start, start + ENCODE_CHUNK_BYTES);
    parts.push(btoa(String.fromCharCode.apply(null, chunk as unknown as number[])));
  }
  return parts.join('');
}

export function base64ToBytes(text: string): Uint8Array {
  const clean = /\s/.test(text) ? text.replace(/\s+/g, '') : text;
  if (clean.length % 4 !== 0) throw new Error('Invalid Base64 data');
  const padding = clean.endsWith('==') ? 2 : clean.endsWith('=') ? 1 : 0;
  const out = new Uint8Array((clean.length / 4) * 3 - padding);
  let offset = 0;
  for (let start = 0; start < clean.length; start += DECODE_CHUNK_CHARS) {
    const binary = atob(clean.slice(start, start + DECODE_CHUNK_CHARS));
    for (let i = 0; i < binary.length; i += 1) out[offset + i] = binary.charCodeAt(i);
    offset += binary.length;
  }
  // Padding inside the text would leave the tail unfilled.
  if (offset !== out.length) throw new Error('Invalid Base64 data');
  return out;
}
