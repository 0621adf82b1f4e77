// Shared setup for jsdom unit tests: a real IndexedDB implementation in memory.
import 'fake-indexeddb/auto';
