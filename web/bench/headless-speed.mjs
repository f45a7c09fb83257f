// A first figure for the emulator's speed in the browser: the primes example, made larger
// (LIMIT 6000, the sieve at $0600, as bench/headless_bench.cpp makes it) and started again
// instead of halting, runs headless for a fixed number of cycles, natively and in the page
// (build-web/, Debian's Chromium); each three times, the best run counts.
//   node web/bench/headless-speed.mjs [CYCLES]      (after scripts/web-build.sh and a native
//                                                    build in build/)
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
const browser = await launchBrowser();
const web = [];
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
} finally {
  await browser.close();
  await site.close();
  rmSync(work, { recursive: true, force: true });
}

const show = (ms) => `${(perSecond(ms) / 1e6).toFixed(0)} million instructions/s (${ms.toFixed(0)} ms)`;
console.log(`${cycles} cycles, ${(cycles * instructionsPerCycle / 1e6).toFixed(0)} million instructions`);
console.log(`native headless:   ${show(best(native))}`);
console.log(`browser headless:  ${show(best(web))}`);
console.log(`ratio: ${(best(native) / best(web)).toFixed(2)}`);
