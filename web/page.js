// Kestrin's page: checks what the browser offers, loads the game
// (kestrin.js, kestrin.wasm, kestrin.data), scales its canvas to fit the
// screen, hands it keys, pointers, focus and visibility, plays its sound
// through Web Audio and keeps its save file in local storage.
//
// The game draws once per display refresh (requestAnimationFrame); it runs
// as many 1/60 s logic frames as the clock calls for, so it plays at the same
// speed on any display. ?speed=N (1 to 8) runs its clock N times as fast, for
// the page tests; ?seed=N fixes the random numbers; ?measure times every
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
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  const context = canvas.getContext('2d');

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }
  function warn(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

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
                     'the high score and settings will be lost when the page closes.';
  if (!storage) warn(NO_STORAGE);

  // The canvas keeps the game's shape (450 x 800) at the largest size that fits.
  function fit() {
    const scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // Sound. The program mixes every sound itself (its mix bus, with the
  // limiter and the ducking of the music); Web Audio only plays the mix,
  // pulled a buffer at a time. Browsers start sound only after a touch,
  // click or key: then the program learns the device's rate and drops the
  // effects asked for before, and looping music starts from its beginning.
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
        message.hidden = true;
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
    // Hidden or out of focus: the game opens its pause menu, the sound stops.
    const away = () => {
      Module._kestrin_focus(0);
      audio.pause(true);
    };
    const back = () => {
      if (document.hidden) return;
      Module._kestrin_focus(1);
      audio.pause(false);
    };
    window.addEventListener('blur', away);
    window.addEventListener('focus', back);
    document.addEventListener('visibilitychange', () => (document.hidden ? away() : back()));
  }

  // ?measure: the time of every picture (its logic frames and drawing), for
  // scripts/measure-web.sh.
  const measure = params.has('measure');
  function frame() {
    const begin = measure ? performance.now() : 0;
    const going = Module._kestrin_frame();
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
    const status = Module.ccall('kestrin_start', 'number', ['string'], ['--data-dir /save' + seed]);
    if (status !== 0) {
      say('The game could not start (its log is in the browser console).');
      console.warn(log.join('\n'));
      return;
    }
    listen();
    requestAnimationFrame(frame);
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
    }],
    onRuntimeInitialized() {
      kestrin.ready = true;
      if (params.has('idle')) {
        message.hidden = true;
        return;
      }
      start();
    },
    onAbort(what) {
      say('The game stopped (' + what + '). Reload the page to play again.');
    },
  };
  window.addEventListener('error', (e) => say('The game stopped: ' + e.message + '. Reload the page to play again.'));

  const script = document.createElement('script');
  script.src = 'kestrin.js';
  script.onerror = () => say('The game could not be loaded. Check the connection and reload the page.');
  document.body.appendChild(script);
})();
