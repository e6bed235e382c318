// The browser test of the web page: Debian's chromium, headless, driven by playwright-core, loads
// the page from a server of this test on 127.0.0.1 and plays the input scripts beside this file in
// it. Every picture a script takes must hash the same as the native headless run of the same
// script (its PNG files decoded to the same PPM bytes). Then: the files those runs saved are in the
// page after a reload, byte for byte the native ones; a recording made in the page replays natively
// to the same pictures; an arena imported from the disk stays; the page answers real keys, the
// editor digs with the real mouse, a gamepad steers, the speakers play after the first key; no page
// error reaches the console; the page's files stay within their size. It measures the time to the
// first frame (goal: at most 300 ms), the pace of the page's clock (70 ticks a second) and a
// CPU-against-CPU tick in the page against the native one (goal: at most twice; both between two
// pictures of the round).
//
// node tests/web/browser_test.mjs BUILD [--bench]   (BUILD holds the native programs and web/, as
// `make web` leaves them; --bench also holds the times to their goals)
// The browser is GRUBO_CHROMIUM, else chromium on PATH, else /usr/bin/chromium. Screenshots of the
// page and the report go to BUILD/web-test/.
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { hashBytes, pictureHash, ppmToPng } from './picture_hash.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.resolve(process.argv[2] || 'build');
const webDir = path.join(build, 'web');
const outDir = path.join(build, 'web-test');
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

const settings = { GRUBO_CLOCK: '12:00:00.00', GRUBO_MAX_TICKS: '100000' };
// The sessions in the order they run, in one files directory (natively) and one browser profile.
const sessions = [
  { name: 'cpu_round', program: 'grubo', page: 'index.html', args: ['/R1', '/R2'] },
  { name: 'game_session', program: 'grubo', page: 'index.html', args: [] },
  { name: 'editor_session', program: 'grubolev', page: 'editor.html', args: [] },
];
const limits = { gzippedBytes: 1.5 * 1024 * 1024, firstFrameMs: 300, cpuTickRatio: 2 };

const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};
// Times are measured and reported; only a benchmark run (--bench, make web-bench) holds them to
// their goals, as a test never fails on a time.
const benchmark = process.argv.includes('--bench');
const measured = (ok, what) => {
  if (benchmark) check(ok, what);
  else console.log(`time ${what}`);
};

// ---- the native headless runs ----
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'grubo-web-test-'));
const nativeShots = path.join(scratch, 'shots'), nativeHome = path.join(scratch, 'home');
fs.mkdirSync(nativeShots);
const native = {};
for (const s of sessions) {
  const started = process.hrtime.bigint();
  const run = spawnSync(path.join(build, s.program), s.args, {
    cwd: nativeShots,
    env: { ...process.env, ...settings, GRUBO_HEADLESS: '1', GRUBO_SCRIPT: path.join(here, s.name + '.txt'), XDG_DATA_HOME: nativeHome },
    encoding: 'latin1',
  });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const shots = fs.readFileSync(path.join(here, s.name + '.txt'), 'latin1').split('\n')
    .map((l) => l.match(/^(\d+) shot (\S+)/)).filter(Boolean).map((m) => ({ name: m[2], tick: Number(m[1]) }));
  for (const shot of shots) shot.hash = pictureHash(path.join(nativeShots, shot.name));
  native[s.name] = { exit: run.status, ms, shots };
  check(run.status === 0, `native ${s.name}: exit code ${run.status}`);
}
const nativeFiles = path.join(nativeHome, 'grubo');

// A CPU-against-CPU tick natively: the time of the cpu_round run up to the round's last picture
// less the time up to its first, the best of five runs of each, over the ticks between.
const speedFrom = 'cpu1.png', speedTo = 'cpu4.png';
const tickOf = (name) => native.cpu_round.shots.find((s) => s.name === name).tick;
const timeUpTo = (tick) => Math.min(...[0, 1, 2, 3, 4].map(() => {
  const started = process.hrtime.bigint();
  spawnSync(path.join(build, 'grubo'), ['/R1', '/R2'], {
    cwd: nativeShots,
    env: { ...process.env, ...settings, GRUBO_MAX_TICKS: String(tick), GRUBO_HEADLESS: '1',
           GRUBO_SCRIPT: path.join(here, 'cpu_round.txt'), XDG_DATA_HOME: path.join(scratch, 'speed') },
  });
  return Number(process.hrtime.bigint() - started) / 1e6;
}));
const nativeTickMs = (timeUpTo(tickOf(speedTo)) - timeUpTo(tickOf(speedFrom))) / (tickOf(speedTo) - tickOf(speedFrom));

// ---- the server ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain' };
const server = createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  const [root, rest] = url.pathname.startsWith('/scripts/') ? [here, url.pathname.slice(9)] : [webDir, url.pathname.slice(1) || 'index.html'];
  const file = path.join(root, path.normalize(rest).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser ----
function findChromium() {
  if (process.env.GRUBO_CHROMIUM) return process.env.GRUBO_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'grubo-web-profile-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  chromiumSandbox: process.geteuid() !== 0,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
  viewport: { width: 960, height: 720 },
});
const page = browser.pages()[0] || await browser.newPage();
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push('page error: ' + e.message));
page.on('console', (m) => { if (m.type() === 'error') pageErrors.push('console error: ' + m.text()); });

const query = (s) => new URLSearchParams([['script', '/scripts/' + s.name + '.txt'], ...Object.entries(settings),
  ...s.args.map((a) => ['arg', a])]).toString();
const ended = () => page.waitForFunction(() => window.grubo && ['ended', 'failed'].includes(grubo.state) && !grubo.syncing,
  null, { timeout: 240000, polling: 50 });

const web = {}, speedRuns = [];
for (const s of sessions) {
  // The game session is recorded in the page, to be downloaded and replayed natively below.
  const record = s.name === 'game_session' ? '&GRUBO_RECORD=game.rec' : '';
  await page.goto(`${origin}/${s.page}?${query(s)}&keepPictures=1${record}`);
  await ended();
  const result = await page.evaluate(() => ({ state: grubo.state, exit: grubo.exitCode, shots: grubo.shots,
    ticks: grubo.ticks, computeMs: grubo.computeMs, firstFrameMs: grubo.firstFrameMs }));
  web[s.name] = result;
  check(result.state === 'ended' && result.exit === 0, `page ${s.name}: ended with exit code ${result.exit} (${result.state})`);
  const expected = native[s.name].shots;
  check(result.shots.length === expected.length, `page ${s.name}: ${result.shots.length} pictures, native ${expected.length}`);
  for (let i = 0; i < expected.length; ++i) {
    const got = result.shots[i] || {};
    const same = got.name === expected[i].name && got.tick === expected[i].tick && got.hash === expected[i].hash;
    check(same, `page ${s.name}: ${expected[i].name} at tick ${expected[i].tick}: page ${got.hash} native ${expected[i].hash}`);
    const picture = same ? null : await page.evaluate((i) => grubo.picture(i), i);
    if (picture) fs.writeFileSync(path.join(outDir, 'page_' + expected[i].name), ppmToPng(Buffer.from(picture, 'base64')));
  }
  if (record) {
    await page.focus('#download');
    const [download] = await Promise.all([page.waitForEvent('download'), page.selectOption('#download', { label: 'game.rec' })]);
    await download.saveAs(path.join(scratch, 'game.rec'));
  }
  if (s.name === 'cpu_round') {
    // The page's CPU-against-CPU tick: this run and two more, the best of them. They play from
    // the options this run saved at its Quit, the first options as well, and save them again.
    speedRuns.push(result.shots);
    for (let i = 0; i < 2; ++i) {
      await page.goto(`${origin}/index.html?${query(s)}`);
      await ended();
      speedRuns.push(await page.evaluate(() => grubo.shots));
    }
  }
}

// ---- the files survive a reload; the page plays on real keys ----
await page.goto(`${origin}/index.html`);
await page.waitForFunction(() => window.grubo && grubo.firstFrameMs !== null, null, { timeout: 10000, polling: 10 });
const firstFrameMs = await page.evaluate(() => grubo.firstFrameMs);
const kept = await page.evaluate(() => Object.fromEntries(grubo.files().map((n) => [n, Array.from(grubo.readFile(n))])));
const expectedFiles = fs.readdirSync(nativeFiles).sort();
check(JSON.stringify(Object.keys(kept).sort()) === JSON.stringify(expectedFiles),
  `after a reload the page holds ${Object.keys(kept).sort().join(' ')}; native ${expectedFiles.join(' ')}`);
for (const name of expectedFiles) {
  const mine = kept[name] ? hashBytes(Buffer.from(kept[name])) : 'none';
  check(mine === hashBytes(fs.readFileSync(path.join(nativeFiles, name))), `after a reload ${name} is the native run's, byte for byte`);
}
check(expectedFiles.includes('WEBSET.dat') && expectedFiles.includes('WEBLEV.lev'), 'the saved option set and arena are among them');

// The recording the page made replays natively to the same pictures.
const replayDir = path.join(scratch, 'replay');
fs.mkdirSync(replayDir);
fs.writeFileSync(path.join(replayDir, 'game.rec'), fs.readFileSync(path.join(scratch, 'game.rec'), 'latin1') +
  native.game_session.shots.map((shot) => `${shot.tick} shot ${shot.name}\n`).join(''), 'latin1');
const replay = spawnSync(path.join(build, 'grubo'), ['--replay', 'game.rec'], {
  cwd: replayDir, env: { ...process.env, GRUBO_HEADLESS: '1', XDG_DATA_HOME: path.join(scratch, 'replay-home') }, encoding: 'latin1' });
check(replay.status === 0, `the page's recording replays natively: exit code ${replay.status} ${replay.stderr.trim().split('\n').pop()}`);
const replayed = native.game_session.shots.map((shot) => fs.existsSync(path.join(replayDir, shot.name)) ? pictureHash(path.join(replayDir, shot.name)) : 'none');
check(JSON.stringify(replayed) === JSON.stringify(web.game_session.shots.map((shot) => shot.hash)),
  `the replay's pictures are the page's: ${replayed.join(' ')}`);

// An arena from the player's disk joins the files and stays after a reload; a file named unlike
// an arena or option set is refused.
const arena = fs.readFileSync(path.join(nativeFiles, 'WEBLEV.lev'));
await page.setInputFiles('#importFile', [{ name: 'IMPORT.lev', mimeType: 'application/octet-stream', buffer: arena },
  { name: 'much-too-long.lev', mimeType: 'application/octet-stream', buffer: arena }]);
await page.waitForFunction(() => grubo.files().includes('IMPORT.lev') && !grubo.syncing, null, { timeout: 5000 }).catch(() => {});
await page.waitForTimeout(200);
await page.reload();
await page.waitForFunction(() => window.grubo && grubo.state === 'running', null, { timeout: 10000 });
const afterImport = await page.evaluate(() => grubo.files());
check(afterImport.includes('IMPORT.lev') && !afterImport.includes('much-too-long.lev'),
  `an imported arena stays after a reload, a badly named one is refused: ${afterImport.join(' ')}`);
check(hashBytes(Buffer.from(await page.evaluate(() => Array.from(grubo.readFile('IMPORT.lev'))))) === hashBytes(arena),
  'the imported arena is the file, byte for byte');

const ticksNow = () => page.evaluate(() => grubo.ticks);
await page.waitForFunction(() => grubo.log.some((l) => l.startsWith('Press any key')), null, { timeout: 10000 });
const before = await ticksNow();
await page.waitForTimeout(1000);
const paced = (await ticksNow()) - before;
measured(paced >= 60 && paced <= 80, `the page keeps the 70 Hz clock: ${paced} ticks in a second`);
// Full screen on the button, and Alt+Enter back (the program never sees that Enter).
const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
await page.click('#fullscreen');
await page.waitForTimeout(300);
const byButton = await fullScreen();
await page.keyboard.down('AltLeft');
await page.keyboard.press('Enter');
await page.keyboard.up('AltLeft');
await page.waitForTimeout(300);
check(byButton && !await fullScreen() && await page.evaluate(() => document.getElementById('screen').width === 640),
  'the button fills the screen, Alt+Enter gives it back, and "Press any key..." never saw that Enter');
await page.keyboard.press('Space');
await page.waitForTimeout(2000);
await page.screenshot({ path: path.join(outDir, 'menu.png') });
await page.keyboard.press('Enter');  // "New Game"
await page.waitForTimeout(1500);
for (const key of ['KeyR', 'ControlLeft', 'ArrowUp', 'ControlRight']) {  // both players to "Ready", and Fire
  await page.keyboard.press(key);
  await page.waitForTimeout(120);
}
await page.waitForTimeout(1500);
await page.keyboard.down('KeyG');
await page.keyboard.down('ArrowLeft');
await page.waitForTimeout(700);
await page.keyboard.up('KeyG');
await page.keyboard.up('ArrowLeft');
await page.waitForTimeout(300);
await page.keyboard.press('ControlLeft');  // both fire
await page.keyboard.press('ControlRight');
await page.waitForTimeout(1500);
await page.screenshot({ path: path.join(outDir, 'round.png') });
const sound = await page.evaluate(() => grubo.sound);
check(sound.state === 'running' && sound.sent > 0 && sound.played > 0 && sound.peak > 0,
  `the speakers play from the first key on: ${JSON.stringify(sound)}`);
const shownHash = async () => hashBytes(Buffer.from(await page.evaluate(() => {
  const c = document.getElementById('screen');
  return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
})));
const roundPicture = await shownHash();
await page.keyboard.press('Escape');
await page.waitForTimeout(1500);
check(roundPicture !== await shownHash(), 'Esc in a round, pressed in the browser, brings the menu back');
await page.keyboard.press('Escape');  // to "Quit"
await page.waitForTimeout(300);
await page.keyboard.press('Enter');
await page.waitForFunction(() => grubo.state === 'ended', null, { timeout: 10000 }).catch(() => {});
check(await page.evaluate(() => grubo.state === 'ended' && grubo.exitCode === 0), 'Quit in the menu ends the page\'s program with code 0');


// The editor on the real mouse: the left button held while moving digs a trail.
await page.goto(`${origin}/editor.html`);
await page.waitForFunction(() => window.grubo && grubo.state === 'running' && grubo.ticks > 20, null, { timeout: 10000 });
const box = await page.locator('#screen').boundingBox();
const at = (x, y) => [box.x + box.width * x / 640, box.y + box.height * y / 200];
await page.mouse.move(...at(320, 100));
await page.waitForTimeout(300);
const untouched = await shownHash();
await page.mouse.down();
for (let i = 1; i <= 20; ++i) {
  await page.mouse.move(...at(320 + 8 * i, 100 + 2 * i));
  await page.waitForTimeout(20);
}
await page.mouse.up();
await page.mouse.move(...at(320, 100));
await page.waitForTimeout(300);
check(untouched !== await shownHash(), 'the editor digs where the real mouse drags');
await page.keyboard.press('Escape');
await page.waitForFunction(() => grubo.state === 'ended', null, { timeout: 10000 }).catch(() => {});
check(await page.evaluate(() => grubo.state === 'ended' && grubo.exitCode === 0), 'Esc ends the editor\'s page with code 0');

// A gamepad, as the browser's Gamepad API shows one: in the menus A is Enter, which ends "Press any key...".
await page.addInitScript(() => {
  const pad = { id: 'Test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.testPad = pad;
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
  // And a browser without AudioWorklet, whose speakers are the page's fallback.
  Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
});
await page.goto(`${origin}/index.html`);
await page.waitForFunction(() => window.grubo && grubo.log.some((l) => l.startsWith('Press any key')), null, { timeout: 10000 });
await page.waitForTimeout(300);
await page.evaluate(() => { testPad.buttons[0] = { pressed: true, value: 1 }; });
await page.waitForTimeout(300);
await page.evaluate(() => { testPad.buttons[0] = { pressed: false, value: 0 }; });
await page.waitForTimeout(1500);
check(await page.evaluate(() => document.getElementById('screen').width === 320), 'a gamepad\'s A (Enter) takes the page from "Press any key..." to the menu');
check(await page.evaluate(() => grubo.log.some((l) => l.includes('Pad 1 connected: Test pad (standard)'))), 'the pad comes with its name');
await page.keyboard.press('ShiftLeft');
await page.waitForTimeout(1000);
const fallback = await page.evaluate(() => grubo.sound);
check(fallback.state === 'running' && fallback.sent > 0 && fallback.played > 0, `without AudioWorklet the speakers play all the same: ${JSON.stringify(fallback)}`);

await browser.close();
server.close();

// ---- what was measured ----
check(pageErrors.length === 0, `no page error in the console${pageErrors.length ? ': ' + pageErrors.join(' | ') : ''}`);
const pageFiles = fs.readdirSync(webDir).filter((n) => fs.statSync(path.join(webDir, n)).isFile());
const sizes = pageFiles.map((n) => ({ name: n, bytes: fs.statSync(path.join(webDir, n)).size, gzipped: gzipSync(fs.readFileSync(path.join(webDir, n)), { level: 9 }).length }));
const gzipped = sizes.reduce((a, f) => a + f.gzipped, 0);
check(gzipped <= limits.gzippedBytes, `the page's files are ${(gzipped / 1024).toFixed(0)} KB gzipped (at most ${limits.gzippedBytes / 1024} KB)`);
// The first load of all (an empty profile: nothing cached) and a reload.
const coldFirstFrameMs = web[sessions[0].name].firstFrameMs;
measured(coldFirstFrameMs <= limits.firstFrameMs && firstFrameMs <= limits.firstFrameMs,
  `first frame ${coldFirstFrameMs.toFixed(0)} ms after the page's first start, ${firstFrameMs.toFixed(0)} ms after a reload (at most ${limits.firstFrameMs})`);
const pageTickMs = Math.min(...speedRuns.map((shots) => {
  const shotOf = (name) => shots.find((s) => s.name === name);
  return (shotOf(speedTo).computeMs - shotOf(speedFrom).computeMs) / (tickOf(speedTo) - tickOf(speedFrom));
}));
measured(pageTickMs <= limits.cpuTickRatio * nativeTickMs,
  `a CPU-against-CPU tick: page ${(pageTickMs * 1000).toFixed(0)} us, native ${(nativeTickMs * 1000).toFixed(0)} us (${(pageTickMs / nativeTickMs).toFixed(2)}x, at most ${limits.cpuTickRatio}x)`);

const report = {
  sessions: Object.fromEntries(sessions.map((s) => [s.name, { pictures: native[s.name].shots.length, ticks: web[s.name].ticks,
    nativeMs: Math.round(native[s.name].ms), pageComputeMs: Math.round(web[s.name].computeMs) }])),
  firstFrameMs: { firstLoad: coldFirstFrameMs, reload: firstFrameMs }, gzippedBytes: gzipped, sizes,
  cpuTick: { pageUs: pageTickMs * 1000, nativeUs: nativeTickMs * 1000, ratio: pageTickMs / nativeTickMs },
  screenshots: [path.join(outDir, 'menu.png'), path.join(outDir, 'round.png')],
  failures,
};
fs.writeFileSync(path.join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
console.log(`report: ${path.join(outDir, 'report.json')}; screenshots: ${report.screenshots.join(' ')}`);
fs.rmSync(scratch, { recursive: true, force: true });
fs.rmSync(profile, { recursive: true, force: true });
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('the web page passes');
