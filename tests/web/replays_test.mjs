// Page tests of the kept replays: the files the game keeps in
// /save/replays/ outlive the page (IndexedDB), a full or missing storage
// costs a replay but never the save file, and a file that cannot be a replay
// is refused before it reaches the game. Run by scripts/test-web.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phones, openPage, waitFor, key, pageSession } from './harness.mjs';


const web = pageSession();

// A page of its own storage; `prepare` runs in it before the page's script.
async function fresh(query = '?idle', prepare) {
  const context = await web.browser.createBrowserContext();
  const page = await openPage(web.browser, web.server.base, { phone: phones.pixel, query, context, prepare });
  return { context, page };
}

// The game keeping files: written into its folder, then named to the page
// as the game does after every game over.
function keep(page, files) {
  return page.evaluate(async (f) => {
    for (const [name, text] of Object.entries(f)) kestrin.writeFile('/save/replays/' + name, text);
    for (const name of kestrin.storedReplays()) {
      if (!(name in f)) Module.FS.unlink('/save/replays/' + name);
    }
    Module.kestrinPage.replaysChanged(Object.keys(f));
    await kestrin.replaysWritten();
    return kestrin.storedReplays();
  }, files);
}

const folder = (page) => page.evaluate(() => Module.FS.readdir('/save/replays').filter((n) => !n.startsWith('.')).sort());

test('kept replays outlive the page, and what the game drops is dropped', async () => {
  const { context, page } = await fresh();
  try {
    // A large one among them: more than local storage would hold.
    const big = 'kestrin-recording 4\n' + '120 key-down 3\n'.repeat(600000);
    assert.deepEqual(await keep(page, { 'best.rec': big, 'last-1.rec': 'one', 'last-2.rec': 'two', '../x.rec': 'no' }),
                     ['best.rec', 'last-1.rec', 'last-2.rec'], 'stored (a name leaving the folder is not)');
    await page.reload();
    await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
    assert.deepEqual(await folder(page), ['best.rec', 'last-1.rec', 'last-2.rec'], 'written back before the game starts');
    assert.equal(await page.evaluate(() => kestrin.readFile('/save/replays/best.rec').length), big.length);

    // The next game over: last-1 is new, last-2 gone.
    await keep(page, { 'best.rec': big, 'last-1.rec': 'three' });
    await page.reload();
    await page.waitForFunction(() => window.kestrin && kestrin.ready, { timeout: 30000 });
    assert.deepEqual(await folder(page), ['best.rec', 'last-1.rec']);
    assert.equal(await page.evaluate(() => kestrin.readFile('/save/replays/last-1.rec')), 'three');
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await context.close();
  }
});

test('a full storage costs the replay, says so, and keeps the save file', async () => {
  // Every write of IndexedDB is refused as a full disk refuses it.
  const { context, page } = await fresh('', () => {
    IDBObjectStore.prototype.put = function () {
      this.transaction.abort();
      return {};
    };
  });
  try {
    await waitFor(page, 'the title', (s) => s.scene === 'Splash');
    assert.deepEqual(await keep(page, { 'best.rec': 'a game' }), [], 'nothing stored');
    const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    assert.match(notice, /storage is full: a replay could not be kept/);
    // The save file still goes to local storage.
    await key(page, 'Tab');
    await key(page, 'ArrowLeft');
    await waitFor(page, 'music at 90 %', (s) => s.store && s.store.music_volume === 90, 5);
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('kestrin-save')));
    assert.equal(saved.music_volume, 90, 'the save file is kept');
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await context.close();
  }
});

test('without IndexedDB the game plays, and the page says replays will not be kept', async () => {
  const { context, page } = await fresh('', () => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
  });
  try {
    await waitFor(page, 'the title', (s) => s.scene === 'Splash');
    await keep(page, { 'best.rec': 'a game' });
    const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    assert.match(notice, /does not let the page keep replays/);
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await context.close();
  }
});

test('a file that cannot be a replay is refused before the game reads it', async () => {
  const { context, page } = await fresh('');
  try {
    await waitFor(page, 'the title', (s) => s.scene === 'Splash');
    const cases = [
      { what: 'a NUL byte', text: 'kestrin-recording 4\n\0seed 1\n', says: /is not a Kestrin replay/ },
      { what: 'more than 16 MB', size: 16 * 1024 * 1024 + 1, says: /too large to be a Kestrin replay/ },
    ];
    for (const c of cases) {
      const why = await page.evaluate((t, size) => kestrin.importText(size ? 'x'.repeat(size) : t, 'bad.rec'),
                                      c.text || '', c.size || 0);
      assert.match(why, c.says, c.what);
      const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
      assert.match(notice, c.says, `${c.what}: the page says so`);
    }
    const s = await waitFor(page, 'still the title', (st) => st.scene === 'Splash');
    assert.ok(s.frame > 0);
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await context.close();
  }
});
