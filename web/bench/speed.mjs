// The emulator's speed in the browser against the native program, on the same machine in
// the same sitting, on the machine core benchmark's mixed workload (workload.asm, the
// program of bench/core_bench.cpp as a ROM), which runs for ever:
// - headless for a fixed number of cycles (--headless --max-cycles), natively and in the
//   page's module in Debian's Chromium, each three times, the best run counting;
// - in the page as a user runs it (loaded with the ROM loader, Run; the register view's
//   cycle count read a few seconds apart, with that view shown in between, then with the
//   terminal's screen): the browser gets its turns and draws about 60 frames a second.
//   node web/bench/speed.mjs [CYCLES]      (after scripts/web-build.sh and a native build
//                                           in build/; CYCLES is 1e9 when not given)
// Emulated instructions are counted from the cycles: a logged native run gives the
// instructions and cycles of one round of the program.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser, serveSite, waitForText, waitForTextGone } from '../tests/support.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const cycles = Number(process.argv[2] ?? 1e9);
const runs = 3;
const vireo = join(root, 'build/vireo');

const work = mkdtempSync(join(tmpdir(), 'vireo-speed-'));
const romPath = join(work, 'LOOP.ROM');
const assembled = spawnSync(join(root, 'build/vireo-asm'),
  [fileURLToPath(new URL('workload.asm', import.meta.url)), '-o', romPath]);
if (assembled.status !== 0) throw new Error(`vireo-asm failed: ${assembled.stderr}`);
const rom = [...readFileSync(romPath)];

// Instructions per cycle: from two successive starts of the program ($0000) in the log of
// a short native run (one log line per instruction, its cycle count first).
function instructionsPerCycle() {
  const run = spawnSync(vireo, ['--headless', '--max-cycles', '20000', '--log', romPath], { cwd: work });
  if (run.status !== 124) throw new Error(`the logged run ended with status ${run.status}`);
  const lines = readFileSync(join(work, 'LOG.TXT'), 'latin1').split('\n').filter((line) => line.startsWith('$'));
  const starts = [];
  lines.forEach((line, index) => {
    const [cycle, address] = line.split(' ');
    if (address === '$0000') starts.push({ index, cycle: parseInt(cycle.slice(1), 16) });
  });
  if (starts.length < 2) throw new Error('the log holds less than one round of the program');
  return (starts[1].index - starts[0].index) / (starts[1].cycle - starts[0].cycle);
}
const ratio = instructionsPerCycle();

function best(times) { return Math.min(...times); }
function perSecond(ms) { return (cycles * ratio) / (ms / 1000); }

const native = [];
for (let i = 0; i < runs; i++) {
  const start = process.hrtime.bigint();
  const run = spawnSync(vireo, ['--headless', '--max-cycles', String(cycles), romPath],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  native.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (run.status !== 124) throw new Error(`the native run ended with status ${run.status}`);
}

const site = await serveSite();
const browser = await launchBrowser(process.env.VIREO_JS_FLAGS ? [`--js-flags=${process.env.VIREO_JS_FLAGS}`] : []);
const web = [];
let interactive = {};
try {
  const page = await browser.context.newPage();
  await page.goto(site.url);
  await waitForText(page, 'Waiting for user...');  // the page's own program waits for a key
  for (let i = 0; i < runs; i++) {
    const result = await page.evaluate(([bytes, limit]) => new Promise((resolve) => {
      let started = 0;
      createVireo({
        arguments: ['--headless', '--max-cycles', String(limit), 'LOOP.ROM'],
        preRun: [(module) => module.FS.writeFile('/vireo/LOOP.ROM', Uint8Array.from(bytes))],
        stdin: () => null, print: () => {}, printErr: () => {},
        onRuntimeInitialized: () => { started = performance.now(); },
        onExit: (code) => resolve({ code, ms: performance.now() - started }),
      });
    }), [rom, cycles]);
    if (result.code !== 124) throw new Error(`the run in the page ended with status ${result.code}`);
    web.push(result.ms);
  }
  interactive = await interactiveRuns(page);
} finally {
  await browser.close();
  await site.close();
  rmSync(work, { recursive: true, force: true });
}

// The register view's "Total cycle count", with the page's time when xterm.js took it in.
function cycleCount(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const terminal = window.vireoTerminal;
    const listener = terminal.onWriteParsed(() => {
      const buffer = terminal.buffer.active;
      for (let y = 0; y < terminal.rows; y++) {
        const found = /Total cycle count: (\d+)/.exec(buffer.getLine(y).translateToString(true));
        if (found) {
          listener.dispose();
          resolve({ at: performance.now(), cycles: Number(found[1]) });
          return;
        }
      }
    });
  }));
}

// Instructions per second of a Run in the page's own program, which waits at its menu: for
// about two seconds with the register view shown, then for about two seconds with the
// terminal's screen (the register view shown only to read the count at either end).
async function interactiveRuns(page) {
  await page.evaluate((bytes) => vireoPage.writeFile('LOOP.ROM', Uint8Array.from(bytes)), rom);
  await page.keyboard.press('c');
  await waitForText(page, 'Do not include the file extension!');
  await page.keyboard.type('LOOP');
  await page.keyboard.press('Enter');
  await waitForText(page, 'File loaded.');
  await page.keyboard.press('z');
  await waitForText(page, 'Select a function to continue.');
  await page.keyboard.press('r');
  // The count has 32 bits: it wraps after about 4.3e9 cycles, some seconds at full speed.
  const rate = (first, last) =>
    (((last.cycles - first.cycles + 2 ** 32) % 2 ** 32) * ratio) / ((last.at - first.at) / 1000);
  const twoSeconds = () => new Promise((resolve) => setTimeout(resolve, 2000));
  await page.keyboard.press('F5');
  await waitForText(page, 'Total cycle count');
  let first = await cycleCount(page);
  await twoSeconds();
  let last = await cycleCount(page);
  const registers = rate(first, last);
  await page.keyboard.press('F4');
  await waitForTextGone(page, 'Total cycle count');
  first = last;
  await twoSeconds();
  const counted = cycleCount(page);
  await page.keyboard.press('F5');
  last = await counted;
  await page.keyboard.press('Escape');
  return { registers, terminal: rate(first, last) };
}

const show = (ms) => `${(perSecond(ms) / 1e6).toFixed(0)} million instructions/s (${ms.toFixed(0)} ms)`;
console.log(`mixed workload: ${cycles} cycles, ${(cycles * ratio / 1e6).toFixed(0)} million instructions ` +
  `(${ratio.toFixed(5)} instructions per cycle)`);
console.log(`native headless:   ${show(best(native))}`);
console.log(`browser headless:  ${show(best(web))}`);
console.log(`ratio: ${(best(native) / best(web)).toFixed(2)}`);
for (const [view, rate] of [['register view', interactive.registers], ['terminal screen', interactive.terminal]]) {
  console.log(`a Run in the page, ${view}: ${(rate / 1e6).toFixed(0)} million instructions/s, ` +
    `${(rate / perSecond(best(native))).toFixed(2)} of native headless`);
}
