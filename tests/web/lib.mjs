// Shared by the browser test and the measurements: a static server for build/web on 127.0.0.1,
// Debian's chromium through playwright-core with WebGL 2 in software, and the game's console events.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

// A failed check: reported by its message alone.
export class TestFailure extends Error {}

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.HC_WEB_DIR ? path.resolve(process.env.HC_WEB_DIR) : path.join(repoRoot, 'build/web');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves `root` on an ephemeral port; resolves to { url, close }.
export function serve(root) {
  const server = createServer(async (req, res) => {
    try {
      const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(root, urlPath === '/' ? 'index.html' : urlPath);
      if (!file.startsWith(root + path.sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
      });
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('chromium not found: install it (scripts/install-deps) or set CHROMIUM');
}

// Chromium with WebGL 2 through ANGLE on SwiftShader, and nothing that talks to the network.
export async function launchBrowser() {
  const executablePath = findChromium();
  if (!existsSync(executablePath)) throw new Error(`${executablePath}: no such browser`);
  const args = [
    '--use-angle=swiftshader', '--use-gl=angle', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-default-apps', '--disable-extensions', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args });
}

// Collects the game's JSON console lines (objects with `ev`) and the other console output.
export function watchConsole(page) {
  const events = [];
  const errors = [];
  const waiters = [];
  page.on('console', (msg) => {
    const text = msg.text();
    if (msg.type() === 'error') errors.push(text);
    for (const line of text.split('\n')) {
      if (!line.startsWith('{')) continue;
      let event;
      try {
        event = JSON.parse(line);
      } catch {
        continue;
      }
      if (!event || typeof event.ev !== 'string') continue;
      events.push(event);
      for (const w of waiters.slice()) {
        if (w.match(event)) {
          waiters.splice(waiters.indexOf(w), 1);
          w.resolve(event);
        }
      }
    }
  });
  page.on('pageerror', (e) => errors.push(String(e && e.stack ? e.stack : e)));
  return {
    events,
    errors,
    // Resolves with the first event (already seen or still to come) that matches.
    waitFor(match, what, timeoutMs = 30000) {
      const seen = events.find(match);
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const waiter = { match, resolve };
        waiters.push(waiter);
        setTimeout(() => {
          const i = waiters.indexOf(waiter);
          if (i < 0) return;
          waiters.splice(i, 1);
          const last = events.slice(-8).map((e) => JSON.stringify(e)).join('\n  ');
          const errs = errors.slice(-5).join('\n  ');
          reject(new TestFailure(`timed out after ${timeoutMs} ms waiting for ${what}\n  last events:\n  ${last || '(none)'}` +
            (errs ? `\n  console errors:\n  ${errs}` : '')));
        }, timeoutMs);
      });
    },
    clear() {
      events.length = 0;
      errors.length = 0;
    },
  };
}

// The one-line message the page shows instead of the game, once it shows ('' before).
export async function waitMessage(page, timeoutMs = 15000) {
  await page.waitForFunction(() => getComputedStyle(document.getElementById('hc-message')).display !== 'none',
    null, { timeout: timeoutMs, polling: 20 });
  return page.evaluate(() => document.getElementById('hc-message').textContent);
}

// Waits for the page's first drawn frame (or its failure message) and returns the time in ms.
export async function waitFirstFrame(page, timeoutMs = 30000) {
  await page.waitForFunction(
    () => window.hcFirstFrameAt !== undefined || getComputedStyle(document.getElementById('hc-message')).display !== 'none',
    null, { timeout: timeoutMs, polling: 20 });
  const state = await page.evaluate(() => ({
    at: window.hcFirstFrameAt,
    message: document.getElementById('hc-message').textContent,
  }));
  if (state.at === undefined) throw new TestFailure(`the page failed instead of drawing: ${state.message}`);
  return state.at;
}
