// Touch control tests of the browser build, played from the web release
// folder (harness.mjs) in headless Chromium, at three phone sizes and a small
// tablet's. On each: the title shows no key hint until a key is pressed, and
// none after a touch; the first touch in the game lands on the joystick's
// spot and grabs the knob; a straight push moves the craft along one axis
// only and stops it on screen; the pause menu opened by a tap shows no key
// hint; a finger held through a death steers the new craft, and the death
// asked the page for a vibration. Run by scripts/test-web.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  shots, phones, openPage, sleep, state, waitFor, waitTitle, pagePoint, tapObject, pageSession,
} from './harness.mjs';


const web = pageSession();

const dump = (page) => page.evaluate(() => kestrin.dump());

// The object of the scene dump named `name`, searched through the children.
function objectNamed(node, name) {
  if (Array.isArray(node)) {
    for (const n of node) {
      const found = objectNamed(n, name);
      if (found) return found;
    }
  } else if (node && typeof node === 'object') {
    if (node.name === name && node.components) return node;
    for (const v of Object.values(node)) {
      if (v && typeof v === 'object') {
        const found = objectNamed(v, name);
        if (found) return found;
      }
    }
  }
  return null;
}
function firstValue(node, key) {
  if (Array.isArray(node)) {
    for (const n of node) {
      const v = firstValue(n, key);
      if (v !== undefined) return v;
    }
  } else if (node && typeof node === 'object') {
    if (key in node) return node[key];
    for (const v of Object.values(node)) {
      const found = firstValue(v, key);
      if (found !== undefined) return found;
    }
  }
  return undefined;
}
const labelShown = async (page, name) => objectNamed(await dump(page), name).components.TextLabel.enabled;

async function centreOf(page, name) {
  const rect = await page.evaluate((n) => kestrin.rect(n), name);
  assert.ok(rect.w > 0, `no on-screen object named ${name}`);
  return { x: rect.x + rect.w / 2, y: rect.y + rect.h / 2 };
}
// Moves the held finger to a screen point, in a few steps as a finger does.
async function slide(page, from, to, steps = 5) {
  for (let i = 1; i <= steps; ++i) {
    const p = await pagePoint(page, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await page.touchscreen.touchMove(p.x, p.y);
    await sleep(20);
  }
}

for (const screen of [phones.pixel, phones.large, phones.small, phones.tablet]) {
  test(`touch controls at ${screen.name}`, async () => {
    const page = await openPage(web.browser, web.server.base, { phone: screen, query: '?seed=2&speed=2' });
    // Every vibration the game asks the page for.
    await page.evaluate(() => {
      window.vibrations = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', {
        configurable: true,
        value: (ms) => window.vibrations.push(ms) >= 0,
      });
    });
    await waitTitle(page);
    await sleep(300);

    // Key hints: none in a browser before a key, shown after one, gone
    // after a touch.
    assert.equal(await labelShown(page, 'KeyHint'), false, 'no key hint before any key');
    assert.ok(!objectNamed(await dump(page), 'QuitButton').active, 'no QUIT in the browser');
    // Two presses in two frames (one frame would take them as one press and
    // leave two players chosen).
    await page.keyboard.press('ArrowDown');
    await sleep(150);
    await page.keyboard.press('ArrowDown');  // one player again
    await sleep(200);
    assert.equal(await labelShown(page, 'KeyHint'), true, 'the key hint after a key');
    await page.screenshot({ path: path.join(shots, `controls-${screen.name}-title-keys.png`) });
    const empty = await pagePoint(page, 20, 100);  // nothing there to press
    await page.touchscreen.tap(empty.x, empty.y);
    await sleep(200);
    assert.equal(await labelShown(page, 'KeyHint'), false, 'no key hint after a touch');
    await page.screenshot({ path: path.join(shots, `controls-${screen.name}-title-touch.png`) });

    await tapObject(page, 'StartButton');
    await waitFor(page, 'the game with a craft', (s) => s.scene === 'Game' && s.craft);
    await sleep(800);  // the craft has flown in
    const size = firstValue(await dump(page), 'orthographic_size');
    const unitsPerPixel = (2 * size) / 800;

    // The first touch of the game lands on the joystick's spot (its
    // controls not shown yet) and grabs the knob; pushed straight right,
    // then straight down, the craft moves along one axis at a time and
    // stops at the lines the keys stop at.
    // The ring's centre, bottom left (the joystick is hidden until then,
    // so the scene's layout is taken; checked below once it shows).
    const knob = { x: 88, y: 140 };
    const grab = await pagePoint(page, knob.x, knob.y);
    const before = (await state(page)).craft;
    await page.touchscreen.touchStart(grab.x, grab.y);
    await sleep(100);
    assert.equal(objectNamed(await dump(page), 'Joystick').components.Joystick._isTouching, true,
                 'the first touch holds the knob');
    const ring = await centreOf(page, 'Joystick');
    assert.ok(Math.abs(ring.x - knob.x) < 1 && Math.abs(ring.y - knob.y) < 1, `the ring at ${JSON.stringify(ring)}`);
    const right = { x: knob.x + 45, y: knob.y };
    await slide(page, knob, right);
    const pushedRight = await waitFor(page, 'the craft at the right line', (s) => s.craft && s.craft[0] >= 3.999, 5);
    await sleep(300);
    const atRight = (await state(page)).craft;
    assert.ok(Math.abs(atRight[0] - 4) < 1e-3, `stops at x 4, in view: ${atRight[0]}`);
    assert.ok(Math.abs(pushedRight.craft[1] - before[1]) < 1e-3 && Math.abs(atRight[1] - before[1]) < 1e-3,
              `a push to the right leaves y alone: ${before[1]} to ${atRight[1]}`);
    const down = { x: knob.x, y: knob.y - 45 };
    await slide(page, right, down);
    await waitFor(page, 'the craft at the bottom line', (s) => s.craft && s.craft[1] <= -7.499, 5);
    await sleep(300);
    const atBottom = (await state(page)).craft;
    assert.ok(Math.abs(atBottom[1] + 7.5) < 1e-3, `stops at y -7.5, in view: ${atBottom[1]}`);
    assert.ok(Math.abs(atBottom[0] - atRight[0]) < 1e-3, `a push down leaves x alone: ${atRight[0]} to ${atBottom[0]}`);
    await page.touchscreen.touchEnd();

    // The pause menu, opened by a tap, shows no key hint.
    await tapObject(page, 'PauseButton');
    await sleep(200);
    assert.equal(await labelShown(page, 'PauseHint'), false, 'no key hint in the pause menu after touches');
    await page.screenshot({ path: path.join(shots, `controls-${screen.name}-pause-touch.png`) });
    await tapObject(page, 'ResumeEntry');
    await sleep(200);

    // A finger held through a death steers the next craft.
    const hold = { x: 225, y: 450 };
    const at = await pagePoint(page, hold.x, hold.y);
    await page.touchscreen.touchStart(at.x, at.y);
    await waitFor(page, 'the craft destroyed', (s) => !s.craft, 90);
    await waitFor(page, 'the next craft', (s) => s.scene === 'Game' && s.craft, 10);
    const fresh = (await state(page)).craft;
    await slide(page, hold, { x: hold.x - 40, y: hold.y });
    await sleep(100);
    const steered = (await state(page)).craft;
    await page.touchscreen.touchEnd();
    const expected = fresh[0] - 40 * unitsPerPixel;
    assert.ok(Math.abs(steered[0] - expected) < 0.05,
              `the new craft follows the held finger: x ${fresh[0]} to ${steered[0]} (expected ${expected})`);
    const vibrations = await page.evaluate(() => window.vibrations);
    assert.ok(vibrations.includes(80), `a pulse at the death: ${JSON.stringify(vibrations)}`);

    assert.deepEqual(page.errors, [], 'console errors');
    await page.close();
  });
}
