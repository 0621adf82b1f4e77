import { afterEach, describe, expect, it } from 'vitest';
import { hasSignInToken, signInUrl, takeSignInToken } from './signInHandoff';

function clearCookie() {
  document.cookie = 'github_token=; path=/; max-age=0';
}

afterEach(() => {
  clearCookie();
  window.history.replaceState(null, '', '/');
});

describe('the sign-in hand-off', () => {
  it('takes the token from the return address fragment and removes it from the address', () => {
    window.history.replaceState(null, '', '/login?x=1#github_token=gho_f%2Bx&tab=2');
    expect(takeSignInToken()).toBe('gho_f+x');
    expect(window.location.pathname + window.location.search + window.location.hash).toBe('/login?x=1#tab=2');
    expect(takeSignInToken()).toBeNull();
  });

  it('reads the cookie percent-decoded, keeps "=" in the value, and deletes it', () => {
    document.cookie = 'other=1; path=/';
    document.cookie = `github_token=${encodeURIComponent('gho_a=b c')}; path=/`;
    expect(takeSignInToken()).toBe('gho_a=b c');
    expect(document.cookie).not.toContain('github_token');
    expect(document.cookie).toContain('other=1');
    expect(takeSignInToken()).toBeNull();
    document.cookie = 'other=; path=/; max-age=0';
  });

  it('ignores a cookie whose name only ends in github_token, and an empty one it leaves in place', () => {
    document.cookie = 'old_github_token=nope; path=/';
    expect(takeSignInToken()).toBeNull();
    document.cookie = 'old_github_token=; path=/; max-age=0';
    document.cookie = 'github_token=; path=/';
    expect(takeSignInToken()).toBeNull();
    expect(document.cookie).toContain('github_token=');
  });

  it.each([
    ['a token in the fragment', '/login#github_token=gho_1', '', true],
    ['a token in the cookie', '/', 'github_token=gho_2', true],
    ['an empty fragment value', '/login#github_token=', '', false],
    ['an empty cookie', '/', 'github_token=', false],
    ['only a look-alike cookie', '/', 'my_github_token=gho_3', false],
  ])('sees %s waiting without taking it', (_name, address, cookie, expected) => {
    window.history.replaceState(null, '', address);
    if (cookie) document.cookie = `${cookie}; path=/`;
    expect(hasSignInToken()).toBe(expected);
    expect(hasSignInToken()).toBe(expected);
    if (cookie) document.cookie = `${cookie.split('=')[0]}=; path=/; max-age=0`;
  });

  it('clears the cookie too when the fragment carried the token', () => {
    document.cookie = 'github_token=from-cookie; path=/';
    window.history.replaceState(null, '', '/login#github_token=from-fragment');
    expect(takeSignInToken()).toBe('from-fragment');
    expect(document.cookie).not.toContain('github_token');
  });

  it('tells the service where to come back to, without the fragment', () => {
    expect(signInUrl('app://scrivlo/login')).toBe('/api/auth/github?return_to=app%3A%2F%2Fscrivlo%2Flogin');
  });
});
