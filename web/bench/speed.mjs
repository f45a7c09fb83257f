// A first figure for the emulator's speed in the browser. The primes example, made larger
// (LIMIT 6000, the sieve at $0600, as bench/headless_bench.cpp makes it) and started again
// instead of halting, runs
// - headless for a fixed number of cycles, natively and in the page (build-web/, Debian's
//   Chromium), each three times, the best run counting;
// - in the page as a user runs it (loaded with the ROM loader, Run, the register view shown,
//   whose cycle count is read twice a few seconds apart): the browser gets its turns and
//   draws about 60 frames a second.
//   node web/bench/speed.mjs [CYCLES]      (after scripts/web-build.sh and a native build
//                                           in build/)
// One round of the program is 251,987 instructions in 442,054 cycles, so the instructions
// are the cycles times their ratio.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser, serveSite, waitForText } from '../tests/support.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const cycles = Number(process.argv[2] ?? 1e9);
const instructionsPerCycle = 251987 / 442054;
const runs = 3;

let source = readFileSync(join(root, 'examples/primes.asm'), 'utf8');
for (const [from, to] of [['.equ LIMIT 1000', '.equ LIMIT 6000'],
  ['.equ SIEVE $1000', '.equ SIEVE $0600'], ["SNDN '\\r'\n        HLT", "SNDN '\\r'\n        JMP start"]]) {
  if (!source.includes(from)) throw new Error(`examples/primes.asm has no "${from}"`);
  source = source.replace(from, to);
}
const work = mkdtempSync(join(tmpdir(), 'vireo-speed-'));
writeFileSync(join(work, 'loop.asm'), source);
const assembled = spawnSync(join(root, 'build/vireo-asm'), [join(work, 'loop.asm'), '-o', join(work, 'LOOP.ROM')]);
if (assembled.status !== 0) throw new Error(`vireo-asm failed: ${assembled.stderr}`);
const rom = [...readFileSync(join(work, 'LOOP.ROM'))];

function best(times) { return Math.min(...times); }
function perSecond(ms) { return (cycles * instructionsPerCycle) / (ms / 1000); }

const native = [];
for (let i = 0; i < runs; i++) {
  const start = process.hrtime.bigint();
  const run = spawnSync(join(root, 'build/vireo'),
    ['--headless', '--max-cycles', String(cycles), join(work, 'LOOP.ROM')],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  native.push(Number(process.hrtime.bigint() - start) / 1e6);
  if (run.status !== 124) throw new Error(`the native run ended with status ${run.status}`);
}

const site = await serveSite();
const browser = await launchBrowser(process.env.VIREO_JS_FLAGS ? [`--js-flags=${process.env.VIREO_JS_FLAGS}`] : []);
const web = [];
let interactive = 0;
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
  interactive = await interactiveRun(page);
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

// Instructions per second of a Run in the page's own program, which waits at its menu.
async function interactiveRun(page) {
  await page.evaluate((bytes) => vireoPage.writeFile('LOOP.ROM', Uint8Array.from(bytes)), rom);
  await page.keyboard.press('c');
  await waitForText(page, 'Do not include the file extension!');
  await page.keyboard.type('LOOP');
  await page.keyboard.press('Enter');
  await waitForText(page, 'File loaded.');
  await page.keyboard.press('z');
  await waitForText(page, 'Select a function to continue.');
  await page.keyboard.press('r');
  await page.keyboard.press('F5');
  await waitForText(page, 'Total cycle count');
  const first = await cycleCount(page);
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const last = await cycleCount(page);
  await page.keyboard.press('Escape');
  return ((last.cycles - first.cycles) * instructionsPerCycle) / ((last.at - first.at) / 1000);
}

const show = (ms) => `${(perSecond(ms) / 1e6).toFixed(0)} million instructions/s (${ms.toFixed(0)} ms)`;
console.log(`${cycles} cycles, ${(cycles * instructionsPerCycle / 1e6).toFixed(0)} million instructions`);
console.log(`native headless:   ${show(best(native))}`);
console.log(`browser headless:  ${show(best(web))}`);
console.log(`ratio: ${(best(native) / best(web)).toFixed(2)}`);
console.log(`interactive run in the page, register view: ${(interactive / 1e6).toFixed(0)} million ` +
  `instructions/s, ${(interactive / perSecond(best(native))).toFixed(2)} of native headless`);
