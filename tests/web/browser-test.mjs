// Plays the web build in headless Chromium: build/web/index.html from a local server reaches the
// lobby, the play button starts level 1, a swipe left and one up win it, continuing pays the
// reward, a reload keeps the money (and completes a store transaction cut off before it), and the
// frame is not blank; the same game on a phone-shaped viewport played by touch alone (a swipe in
// the lobby does nothing; tap PLAY, swipe, win, continue), then turned to landscape, where PLAY is
// found in the portrait layout kept whole in the middle; then build/web/hypercasual.html from
// file:// with every network request refused reaches the lobby too, in Arabic when the browser's
// language is Arabic (English before), draws at its quality level's frame rate, and its collection
// shows the rendered skin pictures; a level file dropped on the page plays at once, and a broken
// one shows where it is wrong on the page.
// The game's JSON trace lines on the console drive the checks: the test acts once the game says it
// is ready for it (the loading screen gone, the level started, a button there to tap), never after a
// fixed wait. Buttons are tapped where the game says they are (Module.hcButtonQuery), by name.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';
import { serve, launchBrowser, watchConsole, waitFirstFrame, waitMessage, webDir, TestFailure } from './lib.mjs';

const viewport = { width: 540, height: 960 };
const phone = { width: 390, height: 844 };

const isScreen = (name) => (e) => e.ev === 'screen' && e.name === name;

function check(condition, message) {
  if (!condition) throw new TestFailure(message);
}

async function canvasBox(page) {
  const box = await page.locator('#canvas').boundingBox();
  check(box && box.width > 0 && box.height > 0, 'the canvas has no size');
  return box;
}

// The mouse as one pointer.
function mouseInput(page) {
  return {
    async tap(x, y) {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.waitForTimeout(60);
      await page.mouse.up();
    },
    async drag(x0, y0, x1, y1, steps = 10) {
      await page.mouse.move(x0, y0);
      await page.mouse.down();
      for (let i = 1; i <= steps; i++) {
        await page.mouse.move(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
        await page.waitForTimeout(15);
      }
      await page.mouse.up();
    },
  };
}

// A finger: real touch events (touchstart, touchmove, touchend) and no mouse at all.
async function touchInput(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    async tap(x, y) {
      await send('touchStart', [{ x, y, id: 1 }]);
      await page.waitForTimeout(60);
      await send('touchEnd', []);
    },
    async drag(x0, y0, x1, y1, steps = 10) {
      await send('touchStart', [{ x: x0, y: y0, id: 1 }]);
      for (let i = 1; i <= steps; i++) {
        await page.waitForTimeout(15);
        await send('touchMove', [{ x: x0 + ((x1 - x0) * i) / steps, y: y0 + ((y1 - y0) * i) / steps, id: 1 }]);
      }
      await send('touchEnd', []);
    },
  };
}

// Where the game says a tap on the button NAME lands, from the frame it drew last: { found, x, y
// (fractions of the canvas from its top-left), why, width, height (the screen it laid out) }.
async function askButton(page, name) {
  await page.evaluate((n) => {
    window.hcModule.hcButtonAnswer = null;
    window.hcModule.hcButtonQuery = n;
  }, name);
  await page.waitForFunction(() => window.hcModule.hcButtonAnswer, null, { timeout: 10000, polling: 20 });
  return page.evaluate(() => window.hcModule.hcButtonAnswer);
}

// Taps the button NAME once the game has it active and in reach of a tap (the loading screen gone,
// the window there, the button shown), and `ready(answer)` holds; then waits for `expected`.
async function tapButton(page, input, log, name, expected, what, ready = () => true, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let answer;
  for (;;) {
    answer = await askButton(page, name);
    if (answer.found && ready(answer)) break;
    if (Date.now() > until) throw new TestFailure(`no ${name} to tap for ${what}: ${answer.why || JSON.stringify(answer)}`);
  }
  const box = await canvasBox(page);
  await input.tap(box.x + answer.x * box.width, box.y + answer.y * box.height);
  return { event: await log.waitFor(expected, what, 10000), answer };
}

// Lets the game draw a few frames (it may skip every other animation frame at 30 fps): whatever
// input it was given has had its effects traced by then.
async function waitFrames(page, frames = 4) {
  await page.evaluate((n) => new Promise((resolve) => {
    const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), frames);
}

// A drag over 40% of the canvas (dx, dy: -1, 0 or 1; y down) from 60% down, in about 150 ms.
async function swipe(page, input, dx, dy) {
  const box = await canvasBox(page);
  const x0 = box.x + box.width / 2;
  const y0 = box.y + box.height * 0.6;
  await input.drag(x0, y0, x0 + dx * box.width * 0.4, y0 + dy * box.height * 0.4);
}
const swipeUp = (page, input) => swipe(page, input, 0, -1);
const swipeLeft = (page, input) => swipe(page, input, -1, 0);

// A PNG screenshot (8-bit RGB or RGBA, non-interlaced, as Chromium writes) as rows of pixels:
// { width, height, channels, rows }.
function decodePng(png) {
  check(png.readUInt32BE(0) === 0x89504e47, 'the screenshot is not a PNG');
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('ascii', offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const colourType = data[9];
      check(data[8] === 8 && data[12] === 0 && (colourType === 2 || colourType === 6), 'unexpected PNG format');
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  const rows = [];
  for (let row = 0; row < height; row++) {
    const filter = raw[row * (stride + 1)];
    const line = Buffer.from(raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + predictor) & 0xff;
    }
    rows.push(line);
    previous = line;
  }
  return { width, height, channels, rows };
}

// Distinct colours in a PNG screenshot.
function distinctColours(png) {
  const { width, channels, rows } = decodePng(png);
  const colours = new Set();
  for (const line of rows)
    for (let i = 0; i < width * channels; i += channels) colours.add((line[i] << 16) | (line[i + 1] << 8) | line[i + 2]);
  return colours.size;
}

// Pixels of a screenshot between two heights (fractions of the height) that `test(r, g, b)` accepts.
function countPixels(png, fromY, toY, test) {
  const { width, height, channels, rows } = decodePng(png);
  let n = 0;
  for (let y = Math.floor(fromY * height); y < Math.floor(toY * height); y++)
    for (let i = 0; i < width * channels; i += channels) if (test(rows[y][i], rows[y][i + 1], rows[y][i + 2])) n++;
  return n;
}

async function playServedPage(browser, baseUrl) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'en-US' });
  const page = await context.newPage();
  const log = watchConsole(page);
  const url = baseUrl + 'index.html';

  await page.goto(url);
  const firstFrame = await waitFirstFrame(page);
  const lobby = await log.waitFor(isScreen('LobbyScreen'), 'the lobby (a "screen" event naming LobbyScreen)');
  const language = await log.waitFor((e) => e.ev === 'language', 'the language the game speaks');
  check(language.code === 'en' && !language.rtl, `an English browser got ${JSON.stringify(language)}`);
  const startMoney = log.events.filter((e) => e.ev === 'money').map((e) => e.value).pop() ?? 0;

  const mouse = mouseInput(page);
  await tapButton(page, mouse, log, 'playBtn', (e) => e.ev === 'start', 'the level to start after a tap on PLAY');
  await log.waitFor(isScreen('GameScreen'), 'the in-game screen', 10000);

  // Level 1: left to the wall under the finish, then up into it. The level takes swipes as it starts.
  await swipeLeft(page, mouse);
  await log.waitFor((e) => e.ev === 'wall', 'the slide left to stop at the wall', 5000);
  await swipeUp(page, mouse);
  await log.waitFor((e) => e.ev === 'swipe' && e.dir === 'up', 'the swipe up', 5000);
  await log.waitFor((e) => e.ev === 'win', 'the player to win level 1', 15000);
  const completed = await log.waitFor((e) => e.ev === 'completed', 'the level to complete', 15000);
  check(completed.win === true, `level 1 completed without a win: ${JSON.stringify(completed)}`);
  await log.waitFor(isScreen('WinScreen'), 'the win screen', 10000);

  // Continue pays the reward and loads level 2.
  const { event: paid } = await tapButton(page, mouse, log, 'continueBtn', (e) => e.ev === 'money' && e.value > startMoney,
    'the reward (a "money" event above the start) after a tap on continue');
  await log.waitFor((e) => e.ev === 'level' && e.number === 2, 'level 2 to load', 10000);

  const shot = await page.screenshot();
  const colours = distinctColours(shot);
  check(colours >= 16, `the screenshot looks blank: ${colours} distinct colours`);

  // The store outlives the page. A transaction whose commit was cut off (its journal written, its
  // writes not yet applied) is completed when the store opens again.
  await page.evaluate(() => localStorage.setItem('hypercasual#journal', 'S12:JournalProbe3:i:1'));
  log.clear();
  await page.reload();
  await waitFirstFrame(page);
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby after the reload');
  const level = await log.waitFor((e) => e.ev === 'level', 'the level after the reload');
  const moneyEvents = log.events.filter((e) => e.ev === 'money');
  let keptMoney = moneyEvents.length ? moneyEvents[moneyEvents.length - 1].value : undefined;
  if (keptMoney === undefined) {
    // No money event at start-up (the trace writes changes only): read the store itself, which
    // keeps "<store>/Money" as "i:<decimal>".
    const stored = await page.evaluate(() => localStorage.getItem('hypercasual/Money'));
    const match = /^i:(-?\d+)$/.exec(stored || '');
    check(match, `the store holds no money after the reload (hypercasual/Money = ${JSON.stringify(stored)})`);
    keptMoney = Number(match[1]);
  }
  check(keptMoney === paid.value, `the money was not kept over a reload: ${keptMoney} after, ${paid.value} before`);
  const journal = await page.evaluate(() => [localStorage.getItem('hypercasual/JournalProbe'), localStorage.getItem('hypercasual#journal')]);
  check(journal[0] === 'i:1' && journal[1] === null, `a cut-off transaction was not completed on opening: ${JSON.stringify(journal)}`);
  check(level.number === 2, `the level number was not kept over a reload: level ${level.number}`);
  check(log.errors.length === 0 || !log.errors.some((e) => /hcFatal/.test(e)), `the page failed: ${log.errors.join('; ')}`);
  await context.close();
  return { firstFrame, lobbyAt: lobby.t, money: paid.value, colours };
}

// A phone-shaped viewport played by touch alone, then turned to landscape.
async function playByTouch(browser, baseUrl) {
  const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(baseUrl + 'index.html');
  await waitFirstFrame(page);
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby on a phone');
  // Until the loading screen has gone it takes every touch, and the lobby would not be tried.
  await log.waitFor((e) => e.ev === 'loaded', 'the loading screen to go');
  const finger = await touchInput(page);

  // A swipe over the empty space below the track neither moves the player nor starts the level.
  const box = await canvasBox(page);
  await finger.drag(box.x + box.width * 0.5, box.y + box.height * 0.95, box.x + box.width * 0.5, box.y + box.height * 0.6);
  await finger.drag(box.x + box.width * 0.1, box.y + box.height * 0.7, box.x + box.width * 0.1, box.y + box.height * 0.3);
  await waitFrames(page);
  const early = log.events.filter((e) => e.ev === 'start' || e.ev === 'swipe' || e.ev === 'win');
  check(early.length === 0, `a swipe in the lobby played: ${JSON.stringify(early)}`);

  await tapButton(page, finger, log, 'playBtn', (e) => e.ev === 'start', 'the level to start after a touch on PLAY');
  await log.waitFor(isScreen('GameScreen'), 'the in-game screen on a phone', 10000);
  await swipeLeft(page, finger);
  await log.waitFor((e) => e.ev === 'wall', 'the slide left by touch to stop at the wall', 5000);
  await swipeUp(page, finger);
  await log.waitFor((e) => e.ev === 'swipe' && e.dir === 'up', 'the swipe up by touch', 5000);
  await log.waitFor((e) => e.ev === 'win', 'the player to win level 1 on a phone', 15000);
  await log.waitFor(isScreen('WinScreen'), 'the win screen on a phone', 15000);
  await tapButton(page, finger, log, 'continueBtn', (e) => e.ev === 'level' && e.number === 2, 'level 2 after a touch on continue');
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby of level 2');

  // Turned to landscape while the lobby is up: once the game has laid out the wide screen, PLAY
  // stays in the middle, where the portrait layout, fitted by the height and centred, puts it.
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    return c.width > c.height;
  }, null, { timeout: 10000, polling: 20 });
  const starts = log.events.filter((e) => e.ev === 'start').length;
  const { answer: play } = await tapButton(page, finger, log, 'playBtn',
    (e) => e.ev === 'start' && log.events.filter((x) => x.ev === 'start').length > starts,
    'level 2 to start after a touch on PLAY in landscape', (a) => a.width > a.height);
  check(Math.abs(play.x - 0.5) < 0.02, `PLAY is not in the middle of the wide screen: at ${play.x.toFixed(3)} of its width`);
  check(log.errors.length === 0 || !log.errors.some((e) => /hcFatal/.test(e)), `the page failed: ${log.errors.join('; ')}`);
  await context.close();
}

async function openSingleFile(browser) {
  const file = path.join(webDir, 'hypercasual.html');
  // A browser set to Arabic: the game follows navigator.language.
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'ar-EG' });
  const refused = [];
  await context.route('**', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:')) return route.continue();
    refused.push(url);
    return route.abort();
  });
  await context.addInitScript(countFrames);
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(pathToFileURL(file).href);
  const firstFrame = await waitFirstFrame(page);
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby of the single-file page');
  const language = await log.waitFor((e) => e.ev === 'language', 'the language the game speaks');
  check(language.code === 'ar' && language.rtl, `an Arabic browser got ${JSON.stringify(language)}`);
  check(refused.length === 0, `the single-file page made network requests: ${refused.join(', ')}`);
  const pace = await checkFramePace(page);

  // The skins: the pictures are rendered in WebGL too, the owned default skin in its yellow and
  // the locked ones as dark silhouettes, in the cells between the title and the buy button.
  await tapButton(page, mouseInput(page), log, 'collectionButton', isScreen('CollectionScreen'), 'the collection after a tap on SKINS');
  // The window opens with an animation and renders its pictures: look until they show.
  let yellow = 0, silhouette = 0;
  for (const until = Date.now() + 15000; Date.now() < until;) {
    const skins = await page.screenshot();
    yellow = countPixels(skins, 0.25, 0.7, (r, g, b) => r > 200 && g > 150 && g < 225 && b < 110);
    silhouette = countPixels(skins, 0.25, 0.7, (r, g, b) => r > 40 && r < 85 && g > 45 && g < 90 && b > 75 && b < 120);
    if (yellow > 1500 && silhouette > 3000) break;
  }
  check(yellow > 1500, `the owned skin's picture is missing from the collection: ${yellow} yellow pixels`);
  check(silhouette > 3000, `the locked skins' silhouettes are missing from the collection: ${silhouette} pixels`);
  await context.close();
  return { firstFrame, pace };
}

// Counts the animation frames the browser offers and the frames the game draws: every drawn frame
// starts with one clear, of the screen or of the effects buffer.
function countFrames() {
  window.hcPace = { offered: 0, drawn: 0 };
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...args) {
    window.hcPace.drawn++;
    return clear.apply(this, args);
  };
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => requestFrame.call(window, (time) => {
    window.hcPace.offered++;
    callback(time);
  });
}

// The game draws at its quality level's target frame rate (30 at Low and Medium, 60 above),
// skipping the animation frames that come sooner.
async function checkFramePace(page) {
  const quality = await page.evaluate(() => localStorage.getItem('hypercasual/qualitySettings'));
  const level = Number(String(quality).replace(/^i:/, ''));
  check(level >= 0 && level <= 3, `no quality level stored after the start (got ${quality})`);
  const target = level <= 1 ? 30 : 60;
  const sample = () => page.evaluate(() => ({ ...window.hcPace, at: performance.now() }));
  const before = await sample();
  await page.waitForTimeout(2000);
  const after = await sample();
  const seconds = (after.at - before.at) / 1000;
  const drawn = (after.drawn - before.drawn) / seconds, offered = (after.offered - before.offered) / seconds;
  check(drawn <= target * 1.15, `${drawn.toFixed(1)} frames a second drawn at quality ${level}, whose target is ${target}`);
  if (offered > target * 1.3)
    check(drawn < offered * 0.8, `${drawn.toFixed(1)} of ${offered.toFixed(1)} animation frames a second drawn: none skipped`);
  return `${drawn.toFixed(0)} of ${offered.toFixed(0)} frames a second at quality ${level}`;
}

// Drops a file with this name and text on the page, as a file manager would.
async function dropFile(page, name, text) {
  await page.evaluate(({ name, text }) => {
    const data = new DataTransfer();
    data.items.add(new File([text], name, { type: 'application/json' }));
    const target = document.getElementById('canvas');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, { name, text });
}

async function levelMessage(page) {
  await page.waitForFunction(() => getComputedStyle(document.getElementById('hc-level')).display !== 'none',
    null, { timeout: 10000, polling: 20 });
  return page.evaluate(() => document.getElementById('hc-level').textContent);
}

// The designer's loop in the page: a dropped level plays at once (here straight up into the block
// with 60 hit points: multiplier 3); a broken one is refused with its file, line and column, and the
// level in play stays.
async function dropLevels(browser, baseUrl) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(baseUrl + 'index.html');
  await waitFirstFrame(page);
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby before the drop');
  // The first lobby is shown beneath the loading screen, which takes every touch until it goes: a
  // level dropped before then starts behind it, where no swipe reaches it.
  await log.waitFor((e) => e.ev === 'loaded', 'the loading screen to go before the drop');

  const level = {
    grid: ['###', '#5#', '#4#', '#3#', '#2#', '#1#', '#B#', '#=#', '#.#', '#P#', '###'],
    player: { health: 60 }, food: [], enemies: [],
  };
  await dropFile(page, 'straight.json', JSON.stringify(level, null, 2));
  await log.waitFor((e) => e.ev === 'reload' && e.file === 'straight.json' && !e.error, 'the dropped level to be taken', 10000);
  await log.waitFor((e) => e.ev === 'start', 'the dropped level to start at once', 10000);
  const shown = await levelMessage(page);
  check(/straight\.json/.test(shown), `the page does not say which level plays: "${shown}"`);
  await swipeUp(page, mouseInput(page));
  await log.waitFor((e) => e.ev === 'swipe' && e.dir === 'up', 'the swipe up in the dropped level', 5000);
  const completed = await log.waitFor((e) => e.ev === 'completed', 'the dropped level to complete', 15000);
  check(completed.win === true && completed.multiplier === 3, `the dropped level ended ${JSON.stringify(completed)}, not won x3`);

  const levelsBefore = log.events.filter((e) => e.ev === 'level').length;
  const broken = JSON.stringify(level, null, 2).replace('#P#', '#P?');
  await dropFile(page, 'broken.json', broken);
  const refused = await log.waitFor((e) => e.ev === 'reload' && e.file === 'broken.json' && e.error, 'the broken level to be refused', 10000);
  const message = await levelMessage(page);
  check(/broken\.json:\d+:\d+: /.test(message), `the page does not say where the broken file is wrong: "${message}"`);
  check(message.includes(refused.error.split('\n')[0]), `the page shows "${message}", the game refused with "${refused.error}"`);
  await waitFrames(page);
  const levelsAfter = log.events.filter((e) => e.ev === 'level').length;
  check(levelsAfter === levelsBefore, 'a refused level file still replaced the level in play');
  await context.close();
}

// What the page shows when it cannot run the game, and the game under blocked storage.
async function failurePaths(browser, baseUrl) {
  const cases = [
    {
      name: 'no WebGL 2',
      expect: /WebGL 2/,
      init: () => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
        };
      },
    },
    {
      name: 'a wasm that does not instantiate',
      expect: /could not start/,
      route: ['**/hypercasual.wasm', (route) => route.fulfill({ status: 200, contentType: 'application/wasm', body: 'not wasm' })],
    },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport });
    if (c.init) await context.addInitScript(c.init);
    if (c.route) await context.route(...c.route);
    const page = await context.newPage();
    await page.goto(baseUrl + 'index.html');
    const message = await waitMessage(page);
    check(c.expect.test(message), `${c.name}: the page says "${message}"`);
    await context.close();
  }

  // Blocked storage: a notice, and the game still starts.
  const context = await browser.newContext({ viewport });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
  });
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(baseUrl + 'index.html');
  await waitFirstFrame(page);
  await log.waitFor(isScreen('LobbyScreen'), 'the lobby with storage blocked');
  const notice = await page.evaluate(() => document.getElementById('hc-notice').textContent);
  check(/Storage is blocked/.test(notice), `blocked storage: no notice (got "${notice}")`);
  await context.close();

  // A full storage quota: the game plays on with the stored progress, warns once for all the
  // writes it refuses, and the stored values stay as they were.
  const full = await browser.newContext({ viewport });
  await full.addInitScript(() => {
    localStorage.setItem('hypercasual/Money', 'i:77');
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (String(key).startsWith('hypercasual')) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const fullPage = await full.newPage();
  const fullLog = watchConsole(fullPage);
  const refusals = [];
  fullPage.on('console', (msg) => {
    if (/refused to store progress/.test(msg.text())) refusals.push(msg.text());
  });
  await fullPage.goto(baseUrl + 'index.html');
  await waitFirstFrame(fullPage);
  await fullLog.waitFor(isScreen('LobbyScreen'), 'the lobby with the storage quota full');
  await fullPage.waitForTimeout(500);
  const kept = await fullPage.evaluate(() => [localStorage.getItem('hypercasual/Money'), localStorage.getItem('hypercasual/Sound')]);
  check(kept[0] === 'i:77' && kept[1] === null, `full storage: the stored values changed: ${JSON.stringify(kept)}`);
  check(refusals.length === 1, `full storage: ${refusals.length} warnings about refused writes, not one: ${refusals.join(' | ')}`);
  check(!fullLog.errors.some((e) => /hcFatal|Aborted/.test(e)), `full storage: the page failed: ${fullLog.errors.join('; ')}`);
  await full.close();
}

async function main() {
  for (const name of ['index.html', 'hypercasual.js', 'hypercasual.wasm', 'hypercasual.html']) {
    check(existsSync(path.join(webDir, name)), `${path.join(webDir, name)} is missing: run ./web first`);
  }
  const server = await serve(webDir);
  const browser = await launchBrowser();
  try {
    const served = await playServedPage(browser, server.url);
    await playByTouch(browser, server.url);
    const single = await openSingleFile(browser);
    await dropLevels(browser, server.url);
    await failurePaths(browser, server.url);
    console.log(`browser test: passed (index.html first frame ${served.firstFrame.toFixed(0)} ms, level 1 won, ` +
      `money ${served.money} kept over a reload, ${served.colours} colours; played by touch on a phone and turned to ` +
      `landscape; hypercasual.html offline first frame ${single.firstFrame.toFixed(0)} ms, ${single.pace}, skin ` +
      `pictures in its collection; dropped level files played and refused; failure messages, blocked and full storage checked)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`browser test: FAILED: ${e instanceof TestFailure ? e.message : e && e.stack ? e.stack : e}`);
  process.exit(1);
});
