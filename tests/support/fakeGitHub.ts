// The GitHub stand-in; see github/fakeGitHub.ts.
export * from './github/fakeGitHub';
