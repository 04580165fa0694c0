// Sizes of the web build and its time to the first drawn frame in headless Chromium (software
// WebGL): the median of cold loads, each in a new browser context with the cache disabled.
// The browser's own start (its GPU process) is paid by a warm-up page before the measured loads
// and reported apart.
//   node measure.mjs [--runs N]
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';
import { serve, launchBrowser, waitFirstFrame, webDir } from './lib.mjs';

const runsArg = process.argv.indexOf('--runs');
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 5;
const targets = { singleRawBytes: 3 * 1024 * 1024, firstFrameMs: 1000 };

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function coldLoad(browser, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.goto(url);
  const at = await waitFirstFrame(page);
  const marks = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  await context.close();
  return { at, bytes: marks['hc-wasm-bytes'], instantiated: marks['hc-instantiated'] };
}

async function main() {
  const sizes = {};
  for (const name of ['hypercasual.html', 'hypercasual.wasm', 'hypercasual.js', 'index.html']) {
    const file = path.join(webDir, name);
    sizes[name] = { raw: statSync(file).size, gzip: gzipSync(readFileSync(file), { level: 9 }).length };
  }
  for (const [name, s] of Object.entries(sizes)) {
    console.log(`size ${name.padEnd(17)} ${kb(s.raw).padStart(9)} raw, ${kb(s.gzip).padStart(9)} gzip -9`);
  }

  const server = await serve(webDir);
  const browser = await launchBrowser();
  const results = {};
  try {
    const singleUrl = pathToFileURL(path.join(webDir, 'hypercasual.html')).href;
    const browserStart = await coldLoad(browser, singleUrl);
    console.log(`first frame in a just-started browser (GPU process start included): ${browserStart.at.toFixed(0)} ms`);
    for (const [label, url] of [['hypercasual.html (file://)', singleUrl], ['index.html (http)', server.url + 'index.html']]) {
      const loads = [];
      for (let i = 0; i < runs; i++) loads.push(await coldLoad(browser, url));
      const times = loads.map((l) => l.at);
      results[label] = median(times);
      const phase = (key) => (loads.every((l) => l[key] !== undefined) ? `${median(loads.map((l) => l[key])).toFixed(0)}` : '?');
      console.log(`first frame ${label.padEnd(26)} median ${median(times).toFixed(0)} ms of ${runs} cold loads ` +
        `(${times.map((t) => t.toFixed(0)).join(', ')}); medians: wasm bytes at ${phase('bytes')} ms, ` +
        `instantiated at ${phase('instantiated')} ms`);
    }
  } finally {
    await browser.close();
    await server.close();
  }

  const single = sizes['hypercasual.html'].raw;
  const firstFrame = results['hypercasual.html (file://)'];
  const sizeOk = single < targets.singleRawBytes;
  const timeOk = firstFrame < targets.firstFrameMs;
  console.log(`measure: hypercasual.html ${(single / 1048576).toFixed(2)} MiB raw (target < 3 MiB: ${sizeOk ? 'met' : 'MISSED'}), ` +
    `first frame ${firstFrame.toFixed(0)} ms (target < 1000 ms: ${timeOk ? 'met' : 'MISSED'})`);
}

main().catch((e) => {
  console.error(`measure: FAILED: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
