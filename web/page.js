// Kestrin's page: checks what the browser offers, downloads the game
// (kestrin.js, kestrin.wasm, kestrin.data) behind a loading bar, scales its
// canvas to fit the screen inside its safe areas, hands it keys, pointers,
// focus and visibility, plays its sound through Web Audio, keeps its save
// file in local storage and the games it keeps (its replays) in IndexedDB,
// downloads an exported replay and opens one the player picks or drops,
// asks the phone upright, keeps the screen awake while playing, and
// registers the service worker that lets the installed page play offline.
//
// The page is laid out in sections: the release, storage, kept replays,
// loading, fitting, sound, what the program calls, input, turned sideways,
// the wake lock, the service worker, the game loop, and the hooks for the
// page tests.
//
// The game draws once per display refresh (requestAnimationFrame); it runs
// as many 1/60 s logic frames as the clock calls for, so it plays at the same
// speed on any display. ?speed=N (1 to 8) runs its clock N times as fast, for
// the page tests; ?seed=N fixes the random numbers; ?date=YYYY-MM-DD sets
// the daily challenge's day; ?measure times every
// picture (scripts/measure-web.sh); ?idle loads the game
// without starting it (the tests run whole headless games in it through
// kestrin.run).
(function () {
  'use strict';

  const SAVE_KEY = 'kestrin-save';
  const SAVE_FILE = '/save/kestrin-save.json';
  const params = new URLSearchParams(location.search);
  const speed = Math.min(8, Math.max(1, Number(params.get('speed')) || 1));
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  const loading = document.getElementById('loading');
  const context = canvas.getContext('2d');

  // The release (scripts/release-web.sh) names its files, which carry their
  // content hashes, and their sizes; a plain build (build-web/) has none.
  let release = {};
  try {
    release = JSON.parse(document.getElementById('release').textContent) || {};
  } catch (e) {
    release = {};
  }
  const fileOf = (name) => (release.files && release.files[name]) || name;

  function say(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }
  // A notice at the foot of the screen; one given `seconds` goes away by
  // itself (or at a tap on it), unless a lasting one replaced it.
  let noticeTimer = 0;
  function warn(text, seconds = 0) {
    clearTimeout(noticeTimer);
    notice.textContent = text;
    notice.hidden = false;
    if (seconds > 0) noticeTimer = setTimeout(() => { notice.hidden = true; }, seconds * 1000);
  }
  notice.addEventListener('click', () => {
    if (noticeTimer) notice.hidden = true;
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Kestrin needs WebAssembly, which this browser lacks or has switched off. ' +
        'Please play in a current Chrome, Firefox, Safari or Edge.');
    return;
  }

  // Local storage may be missing or refused (private modes, blocked cookies):
  // the game still runs, but nothing it saves outlives the page.
  let storage = null;
  try {
    localStorage.setItem('kestrin-probe', '1');
    localStorage.removeItem('kestrin-probe');
    storage = localStorage;
  } catch (e) {
    storage = null;
  }
  const NO_STORAGE = 'This browser does not let the page keep data: ' +
                     'the high score, settings and replays will be lost when the page closes.';
  if (!storage) warn(NO_STORAGE);

  // ---------------------------------------------------------------------
  // Kept replays. At every game over the game writes the games it keeps
  // (the best, the last few, the day's best) as recordings into
  // /save/replays/ and names the files now there (replaysChanged). They
  // may be megabytes, more than local storage holds, so the page keeps them
  // in IndexedDB, a record per file, and writes them back into the folder
  // before the game starts. They never go to local storage, so a full
  // storage can cost a replay but never the save file. Where IndexedDB is
  // missing or refused, the replays last as long as the page.
  const REPLAY_DIR = '/save/replays';
  const NO_REPLAYS = 'This browser does not let the page keep replays: ' +
                     'they will be lost when the page closes.';
  const REPLAYS_FULL = 'The browser\'s storage is full: a replay could not be kept. ' +
                       'The high score and settings are kept.';
  const replays = {
    db: null,
    stored: new Map(),  // file name -> text, as IndexedDB holds it
    failed: false,      // a write was refused (warned once)
    writing: Promise.resolve(),
    // Opens the database and reads every kept replay. Never fails and never
    // holds the game up for long: without a database in 3 s, none is used.
    load() {
      const open = new Promise((resolve) => {
        let request;
        try {
          request = indexedDB.open('kestrin', 1);
        } catch (e) {
          return resolve(null);
        }
        request.onupgradeneeded = () => request.result.createObjectStore('replays');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      });
      const late = new Promise((resolve) => setTimeout(() => resolve(null), 3000));
      return Promise.race([open, late]).then((db) => {
        if (!db) return;
        this.db = db;
        return new Promise((resolve) => {
          try {
            const all = db.transaction('replays').objectStore('replays').openCursor();
            all.onsuccess = () => {
              const cursor = all.result;
              if (!cursor) return resolve();
              if (typeof cursor.key === 'string' && typeof cursor.value === 'string') {
                this.stored.set(cursor.key, cursor.value);
              }
              cursor.continue();
            };
            all.onerror = () => resolve();
          } catch (e) {
            resolve();
          }
        });
      });
    },
    // Before the game starts: the kept files back into the game's folder.
    restore(FS) {
      try {
        FS.mkdir(REPLAY_DIR);
      } catch (e) {
        // there already
      }
      for (const [name, text] of this.stored) {
        if (replayName(name)) FS.writeFile(REPLAY_DIR + '/' + name, text);
      }
    },
    // One change of the database, after the ones asked before it; resolves
    // to false when the browser refused it (full, or storage switched off).
    change(what) {
      const done = this.writing.then(() => new Promise((resolve) => {
        if (!this.db) return resolve(false);
        try {
          const t = this.db.transaction('replays', 'readwrite');
          what(t.objectStore('replays'));
          t.oncomplete = () => resolve(true);
          t.onabort = t.onerror = () => resolve(false);
        } catch (e) {
          resolve(false);
        }
      }));
      this.writing = done;
      return done;
    },
    // The game changed its folder: `names` are the files now in it. Files
    // no longer there are dropped first (freeing room); then the changed
    // ones are stored, the best and the day's best before the last games.
    changed(names) {
      const now = new Set((Array.isArray(names) ? names : []).filter(replayName));
      if (!this.db) {
        if (now.size && !this.failed && storage) warn(NO_REPLAYS, 10);
        this.failed = true;
        return this.writing;
      }
      for (const name of [...this.stored.keys()]) {
        if (now.has(name)) continue;
        this.stored.delete(name);
        this.change((store) => store.delete(name));
      }
      const rank = (n) => (n.startsWith('best') ? 0 : n.startsWith('daily') ? 1 : 2);
      for (const name of [...now].sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : 1))) {
        let text;
        try {
          text = Module.FS.readFile(REPLAY_DIR + '/' + name, { encoding: 'utf8' });
        } catch (e) {
          continue;
        }
        if (this.stored.get(name) === text) continue;
        this.change((store) => store.put(text, name)).then((ok) => {
          if (ok) {
            this.stored.set(name, text);
          } else if (!this.failed) {
            this.failed = true;
            warn(REPLAYS_FULL, 10);
          }
        });
      }
      return this.writing;
    },
  };
  // A kept replay's file name, as the game names them (best.rec, last-1.rec,
  // daily.rec): nothing that could leave the folder.
  function replayName(name) {
    return typeof name === 'string' && /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/.test(name) && name.endsWith('.rec');
  }

  // Sharing a replay. The game writes an exported replay into a file and
  // the page downloads it (named by the game: its date and score). A file
  // the player picks, or drops on the page, goes to the game, which checks
  // it (format, version, content) and plays it or says why not. The page
  // itself refuses only what cannot be a replay's text: too large, or
  // holding a NUL byte (the game reads the text as a C string).
  const MAX_IMPORT_BYTES = 16 * 1024 * 1024;
  const picker = document.getElementById('import');
  function exportReplay(path, name) {
    let bytes;
    try {
      bytes = Module.FS.readFile(path);
      Module.FS.unlink(path);
    } catch (e) {
      warn('The replay could not be exported.', 8);
      return false;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = replayName(name) ? name : 'kestrin-replay.rec';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    kestrin.exported.push(link.download);
    // The game says "Downloaded NAME" over its picture.
    return true;
  }
  async function importFile(file) {
    if (!file) return null;
    const refuse = (why) => {
      warn(why, 10);
      return why;
    };
    // The file's name as the player sees it, cut short.
    const name = file.name.length > 48 ? file.name.slice(0, 45) + '…' : file.name || 'The file';
    if (file.size > MAX_IMPORT_BYTES) return refuse(`${name} is too large to be a Kestrin replay.`);
    let text;
    try {
      text = await file.text();
    } catch (e) {
      return refuse(`${name} could not be read.`);
    }
    if (text.includes('\0')) return refuse(`${name} is not a Kestrin replay.`);
    if (!running) return refuse('The game is not running.');
    if (!Module._kestrin_import_replay) return refuse('This version of Kestrin cannot open replays.');
    // A replay may be megabytes: it goes to the game in memory of its own,
    // not on the program's stack as ccall passes strings.
    const bytes = new TextEncoder().encode(text);
    const at = Module._malloc(bytes.length + 1);
    if (!at) return refuse(`${name} is too large to open here.`);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    let why;
    try {
      why = Module.UTF8ToString(Module._kestrin_import_replay(at));
    } finally {
      Module._free(at);
    }
    // An accepted file closes the list for the replay: the page's buttons go with it.
    if (!why) share.hidden = true;
    // The game shows its own refusal, over its picture.
    return why;
  }
  picker.addEventListener('change', () => {
    const file = picker.files && picker.files[0];
    picker.value = '';
    importFile(file);
  });
  function pickReplay() {
    picker.click();
  }

  // The WATCH list's EXPORT and IMPORT. The game's list has no room for
  // files in a page (it hides its own EXPORT there); the page lays two
  // buttons of its own where that one would be, the left of the list's
  // foot, mirroring CLOSE, while the list is open. Being the page's, a tap
  // on them never reaches the game, and the file picker opens within the tap.
  const share = document.getElementById('share');
  const shareAt = { x: 0, y: 0, w: 0, h: 0 };
  function placeShare() {
    const close = kestrin.rect('ReplayClose');  // {} unless the list is open
    share.hidden = !(close.w > 0);
    if (share.hidden) return;
    const frame = kestrin.rect('ReplayFrame');
    const middle = frame.w > 0 ? frame.x + frame.w / 2 : 225;
    Object.assign(shareAt, { x: 2 * middle - close.x - close.w, y: close.y, w: close.w, h: close.h });
    const r = canvas.getBoundingClientRect();
    const sx = r.width / canvas.width;
    const sy = r.height / canvas.height;
    share.style.left = r.left + shareAt.x * sx + 'px';
    share.style.top = r.top + (canvas.height - shareAt.y - shareAt.h) * sy + 'px';
    share.style.width = shareAt.w * sx + 'px';
    share.style.height = shareAt.h * sy + 'px';
    share.style.fontSize = 15 * sy + 'px';
  }
  // The list's chosen row: the one whose marker shows.
  function chosenRow() {
    for (let i = 0; i < 8; ++i) {
      if (kestrin.rect('ReplayMarker' + i).w > 0) return i;
    }
    return 0;
  }
  document.getElementById('export-button').addEventListener('click', () => {
    if (!kestrin.replays().length) return warn('There is no kept game to export yet.', 6);
    const r = kestrin.exportReplay(chosenRow());
    if (r.error) warn(r.error, 8);
  });
  document.getElementById('import-button').addEventListener('click', () => pickReplay());
  // A replay file dropped on the page (desktop browsers).
  window.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    importFile(file);
  });

  // ---------------------------------------------------------------------
  // Fitting. The canvas keeps the game's shape (450 x 800) at the largest
  // size that fits the stage, the screen less its safe-area insets.
  function fit() {
    const scale = Math.min(stage.clientWidth / canvas.width, stage.clientHeight / canvas.height);
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', fit);
  // The safe areas may change with no resize of the window (a rotation, the
  // browser's own bars): the stage's own size says when.
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  fit();

  // ---------------------------------------------------------------------
  // Loading. The page downloads the program, its WebAssembly and its
  // content itself, all at once, and shows how much has come; the program
  // then starts from the bytes in hand. The bar counts the files' own bytes
  // (the release knows their sizes; what travels is compressed).
  const bar = document.getElementById('bar');
  const loadedText = document.getElementById('loaded');
  const versionText = release.version ? 'Kestrin ' + release.version : '';
  function progress(got, total) {
    const share = total > 0 ? Math.min(1, got / total) : null;
    bar.classList.toggle('unknown', share === null);
    bar.firstElementChild.style.width = share === null ? '' : (100 * share).toFixed(1) + '%';
    if (share !== null) loading.setAttribute('aria-valuenow', Math.round(100 * share));
    loadedText.textContent = (share === null ? 'Loading…' : 'Loading… ' + Math.floor(100 * share) + ' %') +
                             (versionText ? ' · ' + versionText : '');
  }
  progress(0, 0);

  async function download(names) {
    const got = new Map();
    const sizes = new Map();
    const report = () => {
      let total = 0;
      let have = 0;
      for (const n of names) {
        if (!sizes.get(n)) return progress(0, 0);
        total += sizes.get(n);
        have += got.get(n) || 0;
      }
      progress(have, total);
    };
    const one = async (name) => {
      const response = await fetch(fileOf(name));
      if (!response.ok) throw new Error(name + ': ' + response.status);
      // Without the release's sizes, a response sent as it is says its length.
      const known = release.sizes && release.sizes[name];
      const length = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length'));
      sizes.set(name, known || length || 0);
      if (!response.body) return new Uint8Array(await response.arrayBuffer());
      const reader = response.body.getReader();
      const chunks = [];
      let count = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        count += value.length;
        got.set(name, count);
        report();
      }
      const bytes = new Uint8Array(count);
      let at = 0;
      for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
      }
      return bytes;
    };
    const results = await Promise.all(names.map(one));
    return Object.fromEntries(names.map((n, i) => [n, results[i]]));
  }

  // Sound. The program mixes every sound itself (its mix bus, with the
  // limiter and the ducking of the music); Web Audio only plays the mix,
  // pulled a buffer at a time. Browsers start sound only after a touch,
  // click or key: then the program learns the device's rate and drops what
  // was asked for before, but for looping music, which starts from its
  // beginning.
  const audio = {
    ctx: null,
    node: null,
    paused: false,
    rendered: 0,  // samples played, and their loudest, for the page tests
    peak: 0,
    start() {
      if (!this.ctx) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        this.ctx = new Context();
        Module._kestrin_audio_start(this.ctx.sampleRate);
        // 2048 frames: about 45 ms a buffer, as long as the desktop's two.
        this.node = this.ctx.createScriptProcessor(2048, 0, 1);
        this.node.onaudioprocess = (e) => {
          const out = e.outputBuffer.getChannelData(0);
          const at = Module._kestrin_audio_render(out.length) >> 2;
          out.set(Module.HEAPF32.subarray(at, at + out.length));
          for (let i = 0; i < out.length; ++i) this.peak = Math.max(this.peak, Math.abs(out[i]));
          this.rendered += out.length;
        };
        this.node.connect(this.ctx.destination);
      }
      if (!this.paused && this.ctx.state === 'suspended') this.ctx.resume();
    },
    pause(on) {
      this.paused = on;
      if (!this.ctx) return;
      if (on) this.ctx.suspend();
      else this.ctx.resume();
    },
  };

  // What the program calls (web_backend.cpp).
  let shown = false;
  let running = false;  // the game has started
  const page = {
    audio,
    present(pointer, w, h) {
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        fit();
      }
      const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, w * h * 4);
      context.putImageData(new ImageData(bytes, w, h), 0, 0);
      if (!shown) {
        shown = true;
        loading.hidden = true;
        kestrin.firstPicture = performance.now();
      }
    },
    now() {
      return performance.now() * speed / 1000;
    },
    save(text) {
      if (!storage) return;
      try {
        storage.setItem(SAVE_KEY, text);
      } catch (e) {
        warn(NO_STORAGE);
      }
    },
    replaysChanged: (names) => replays.changed(names),
    exportReplay: (path, name) => exportReplay(path, name),
    importReplay: () => pickReplay(),
  };

  // The game's log: kept (the last lines) for the tests, not printed.
  const log = [];
  function keep(line) {
    log.push(line);
    if (log.length > 500) log.shift();
  }

  // Input. Pointer events carry fractional positions; the program maps
  // them onto the picture from the canvas's size on the page.
  function pointer(phase, e) {
    const r = canvas.getBoundingClientRect();
    Module._kestrin_pointer(phase, e.pointerId, e.pointerType === 'mouse' ? 0 : 1,
                            e.clientX - r.left, e.clientY - r.top, r.width, r.height);
  }
  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      canvas.setPointerCapture(e.pointerId);
      canvas.focus();
      pointer(0, e);
      audio.start();
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => pointer(1, e));
    canvas.addEventListener('pointerup', (e) => {
      pointer(2, e);
      audio.start();
    });
    canvas.addEventListener('pointercancel', (e) => pointer(2, e));
    canvas.addEventListener('touchend', () => audio.start());
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    // Keys the browser would act on itself (scrolling, leaving the canvas).
    const own = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Tab', 'Enter',
                         'NumpadEnter', 'Backspace', 'Escape']);
    window.addEventListener('keydown', (e) => {
      if (own.has(e.code)) e.preventDefault();
      if (e.repeat) return;
      Module.ccall('kestrin_key', null, ['number', 'string'], [1, e.code]);
      audio.start();
    });
    window.addEventListener('keyup', (e) => {
      if (own.has(e.code)) e.preventDefault();
      Module.ccall('kestrin_key', null, ['number', 'string'], [0, e.code]);
    });
    window.addEventListener('blur', () => away.set('blurred', true));
    window.addEventListener('focus', () => away.set('blurred', false));
    document.addEventListener('visibilitychange', () => away.set('hidden', document.hidden));
  }

  // ---------------------------------------------------------------------
  // Away: hidden, out of focus or turned sideways. The game opens its pause
  // menu as it goes away and the sound stops; when it is back, the sound
  // plays on and the player resumes from the menu.
  const away = {
    reasons: new Set(),
    set(reason, on) {
      const before = this.reasons.size > 0;
      if (on) this.reasons.add(reason);
      else this.reasons.delete(reason);
      const now = this.reasons.size > 0;
      if (now === before || !running) return;
      Module._kestrin_focus(now ? 0 : 1);
      audio.pause(now);
      // Going away opens the pause menu: not playing until the next check says so.
      if (now) wake.playing = false;
      wake.update();
    },
  };

  // Turned sideways on a touch screen: the picture would shrink to a strip,
  // so the page asks for the phone upright and the game waits, paused. A
  // desktop window may be any shape.
  const turn = document.getElementById('turn');
  function touchScreen() {
    return navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  }
  function sideways() {
    const on = touchScreen() && window.innerWidth > window.innerHeight;
    turn.hidden = !on;
    if (on !== away.reasons.has('sideways')) away.set('sideways', on);
  }
  window.addEventListener('resize', sideways);
  window.addEventListener('orientationchange', sideways);
  sideways();

  // ---------------------------------------------------------------------
  // Wake lock: the screen stays on while a game is being played (the game
  // scene, not paused, the page in view) where the browser offers it, and
  // is let go otherwise. The browser lets it go itself when the page hides.
  const wake = {
    lock: null,
    asking: false,
    playing: false,
    held: () => wake.lock !== null,
    update() {
      const want = wake.playing && away.reasons.size === 0 && !document.hidden;
      if (!navigator.wakeLock) return;
      if (want && !wake.lock && !wake.asking) {
        wake.asking = true;
        navigator.wakeLock.request('screen').then((lock) => {
          wake.asking = false;
          wake.lock = lock;
          lock.addEventListener('release', () => {
            if (wake.lock === lock) wake.lock = null;
          });
          if (!(wake.playing && away.reasons.size === 0 && !document.hidden)) wake.update();
        }, () => {
          wake.asking = false;  // refused (power saving, not visible): asked again later
        });
      } else if (!want && wake.lock) {
        const lock = wake.lock;
        wake.lock = null;
        lock.release().catch(() => {});
      }
    },
    // Once a second: is a game being played?
    check() {
      const s = kestrin.state();
      wake.playing = s.scene === 'Game' && !s.paused;
      wake.update();
    },
  };

  // ---------------------------------------------------------------------
  // The service worker (sw.js, written by the release) keeps the release's
  // files for playing offline. It is registered once the game runs, so it
  // does not compete with the first download (its copies come from the
  // browser's cache). A new release's worker takes over at once; the page
  // says a reload plays it.
  const workers = release.worker && 'serviceWorker' in navigator && window.isSecureContext;
  if (workers && navigator.serviceWorker.controller) {
    // Listening from the start: the browser looks for a new worker as the
    // page opens, and it may take over before the game has loaded.
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      warn('A new version of Kestrin is ready: reload the page to play it.');
    });
  }
  function registerWorker() {
    if (!workers) return;
    navigator.serviceWorker.register(release.worker).catch((e) => {
      console.warn('Kestrin could not keep itself for offline play: ' + e);
    });
  }

  // ?measure: the time of every picture (its logic frames and drawing), for
  // scripts/measure-web.sh.
  const measure = params.has('measure');
  let pictures = 0;
  function frame() {
    const begin = measure ? performance.now() : 0;
    const going = Module._kestrin_frame();
    if (++pictures % 60 === 0) wake.check();
    placeShare();
    if (measure) {
      kestrin.pictures.push(performance.now() - begin);
      if (kestrin.pictures.length > 100000) kestrin.pictures.shift();
    }
    if (going) {
      requestAnimationFrame(frame);
    } else {
      say('The game has ended. Reload the page to play again.');
    }
  }

  function start() {
    // ?seed=N: the same random numbers every time (reproducing a game).
    const seed = /^[0-9]{1,18}$/.test(params.get('seed') || '') ? ' --seed ' + params.get('seed') : '';
    // ?date=YYYY-MM-DD: the day the daily challenge is of (else today, UTC).
    const date = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(params.get('date') || '') ? ' --date ' + params.get('date') : '';
    const status = Module.ccall('kestrin_start', 'number', ['string'], ['--data-dir /save' + seed + date]);
    if (status !== 0) {
      say('The game could not start (its log is in the browser console).');
      console.warn(log.join('\n'));
      return;
    }
    listen();
    running = true;
    if (away.reasons.size > 0) {  // turned sideways while it loaded
      Module._kestrin_focus(0);
      audio.pause(true);
    }
    requestAnimationFrame(frame);
    registerWorker();
  }

  // For the page tests (scripts/test-web.js).
  const kestrin = {
    loaded: performance.now(),
    firstPicture: null,
    pictures: [],  // milliseconds of each picture, with ?measure
    log,
    state: () => JSON.parse(Module.UTF8ToString(Module._kestrin_state())),
    dump: () => JSON.parse(Module.UTF8ToString(Module._kestrin_dump())),
    rect: (name) => JSON.parse(Module.ccall('kestrin_rect', 'string', ['string'], [name])),
    run(args) {
      return Module.ccall('kestrin_run', 'number', ['string'], [args]);
    },
    readFile: (path) => Module.FS.readFile(path, { encoding: 'utf8' }),
    writeFile: (path, text) => Module.FS.writeFile(path, text),
    wakeLockHeld: () => wake.held(),
    // Kept replays: the names IndexedDB holds, and a promise that settles
    // when every write asked for so far is done.
    storedReplays: () => [...replays.stored.keys()].sort(),
    replaysWritten: () => replays.writing.then(() => true),
    replays: () => JSON.parse(Module.UTF8ToString(Module._kestrin_replays())),
    watch: (index) => Module._kestrin_watch(index),
    exportReplay(index) {
      const r = JSON.parse(Module.UTF8ToString(Module._kestrin_export_replay(index)));
      return r.error ? r : { name: r.name, downloaded: exportReplay(r.file, r.name) };
    },
    importText: (text, name = 'replay.rec') => importFile(new File([text], name)),
    exported: [],  // the names of the downloads offered
    away: () => [...away.reasons],
    release,
    ready: false,
  };
  window.kestrin = kestrin;

  window.Module = {
    canvas,
    kestrinPage: page,
    print: keep,
    printErr: (line) => {
      keep(line);
      console.warn(line);
    },
    preRun: [() => {
      Module.FS.mkdir('/save');
      const saved = storage && storage.getItem(SAVE_KEY);
      if (saved) Module.FS.writeFile(SAVE_FILE, saved);
      replays.restore(Module.FS);
    }],
    onRuntimeInitialized() {
      kestrin.ready = true;
      if (params.has('idle')) {
        loading.hidden = true;
        return;
      }
      start();
    },
    onAbort(what) {
      say('The game stopped (' + what + '). Reload the page to play again.');
    },
  };
  window.addEventListener('error', (e) => say('The game stopped: ' + e.message + '. Reload the page to play again.'));

  // The program runs from the downloaded bytes: its WebAssembly and its
  // packed content are handed over, its script runs from memory.
  Promise.all([download(['kestrin.js', 'kestrin.wasm', 'kestrin.data']), replays.load()]).then(([files]) => {
    progress(1, 1);
    Module.wasmBinary = files['kestrin.wasm'].buffer;
    Module.getPreloadedPackage = () => files['kestrin.data'].buffer;
    Module.locateFile = (name) => fileOf(name);
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([files['kestrin.js']], { type: 'text/javascript' }));
    script.onerror = () => say('The game could not be started. Reload the page to try again.');
    document.body.appendChild(script);
  }, () => {
    say('The game could not be loaded. Check the connection and reload the page.');
  });
})();
