// The terminal build beside the page: the native program (build/vireo, or VIREO_BINARY) in
// an 80x25 tmux pane of a tmux server of its own, in a scratch working folder, driven by
// the same steps as the page (see runSteps), so that a test compares the files both write.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { rowsShow, waitForText } from './support.mjs';

const run = promisify(execFile);

export const nativeBinary = process.env.VIREO_BINARY ??
  fileURLToPath(new URL('../../build/vireo', import.meta.url));

// Why the native program cannot be run here, or '' when it can.
export async function nativeUnavailableReason() {
  if (!existsSync(nativeBinary)) return `no native program at ${nativeBinary} (build it, or set VIREO_BINARY)`;
  try {
    await run('tmux', ['-V']);
  } catch {
    return 'tmux is not installed';
  }
  return '';
}

// Starts the program in a fresh working folder holding `files` (name -> bytes).
export async function startNative(files) {
  const dir = await mkdtemp(join(tmpdir(), 'vireo-web-native-'));
  const work = join(dir, 'work');
  const socket = join(dir, 'tmux.socket');
  const tmux = (...args) => run('tmux', ['-S', socket, ...args]);
  await mkdir(work);
  for (const [name, data] of files) await writeFile(join(work, name), data);
  await tmux('new-session', '-d', '-x', '80', '-y', '25', '-c', work, '--', nativeBinary);
  const pane = {
    work,
    rows: async () => (await tmux('capture-pane', '-p')).stdout.split('\n').slice(0, 25),
    press: (key) => tmux('send-keys', key),
    type: (text) => tmux('send-keys', '-l', text),
    // The files of the working folder: name -> bytes.
    files: async () => {
      const found = new Map();
      for (const name of (await readdir(work)).sort()) found.set(name, await readFile(join(work, name)));
      return found;
    },
    close: async () => {
      await tmux('kill-server').catch(() => {});
      await rm(dir, { recursive: true, force: true });
    },
  };
  return pane;
}

// Waits until the pane shows `text` (a string or a RegExp), polling; fails with the screen.
export async function waitForNativeText(pane, text, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const rows = await pane.rows();
    if (rowsShow(rows, text)) return rows;
    if (Date.now() > deadline) throw new Error(`the native screen never showed "${text}":\n${rows.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Steps that drive the program the same way in the page and in the pane: ['wait', TEXT]
// (a string or RegExp on the screen), ['type', TEXT] (typed literally), ['press', KEY]
// (one key: a character, 'Enter' or 'Escape').
export async function runSteps(steps, { page, pane }) {
  for (const [what, value] of steps) {
    if (what === 'wait') {
      if (page) await waitForText(page, value);
      else await waitForNativeText(pane, value);
    } else if (what === 'type') {
      if (page) await page.keyboard.type(value);
      else await pane.type(value);
    } else if (what === 'press') {
      if (page) await page.keyboard.press(value);
      else await pane.press(value);
    } else {
      throw new Error(`unknown step ${what}`);
    }
  }
}
