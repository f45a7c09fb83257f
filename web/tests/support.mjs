// What the browser tests share: a static server for build-web/ on 127.0.0.1, Debian's
// Chromium driven by playwright-core (no browser download), and reading the emulator's
// screen from the xterm.js buffer of the page (window.vireoTerminal).
import assert from 'node:assert/strict';
import { createReadStream } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const siteFolder = fileURLToPath(new URL('../../build-web/', import.meta.url));
export const screenshotFolder = join(siteFolder, 'test');

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.ROM': 'application/octet-stream',
};

// Serves build-web/ on 127.0.0.1 at a free port; resolves to { url, close }.
export async function serveSite() {
  await stat(join(siteFolder, 'index.html')).catch(() => {
    throw new Error('no page in build-web/: run scripts/web-build.sh first');
  });
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(siteFolder, path.endsWith('/') ? path + 'index.html' : path));
    const found = file.startsWith(siteFolder.replace(/[\\/]$/, '') + sep) &&
      (await stat(file).then((s) => s.isFile(), () => false));
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': contentTypes[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Debian's Chromium, headless, in a fresh profile that nothing reaches out from.
export async function launchBrowser(extraArgs = []) {
  const profile = await mkdtemp(join(tmpdir(), 'vireo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.VIREO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1024, height: 720 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...extraArgs],
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// The site served and a browser for the tests of one file: opens fresh pages with
// `openPage(t, query)`; errors that a page throws fail the test that opened it.
export function useBrowser() {
  const session = {};
  before(async () => {
    session.site = await serveSite();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.site?.close();
  });
  session.openPage = async (t, query = '') => {
    const page = await session.browser.context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    t.after(async () => {
      await page.close();
      assert.deepEqual(errors, [], 'errors thrown in the page');
    });
    await page.goto(session.site.url + query);
    return page;
  };
  return session;
}

// Loads NAME.ROM with the ROM loader from the main menu, and comes back to the menu.
export async function loadRom(page, name) {
  await page.keyboard.press('c');
  await waitForText(page, 'Do not include the file extension!');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await waitForText(page, 'File loaded.');
  await page.keyboard.press('z');
  await waitForText(page, 'Select a function to continue.');
}

// The 25 rows of the screen as text.
export function screenRows(page) {
  return page.evaluate(() => {
    const buffer = window.vireoTerminal.buffer.active;
    const rows = [];
    for (let y = 0; y < window.vireoTerminal.rows; y++) {
      rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true));
    }
    return rows;
  });
}

// Whether one of `rows` holds `text` (a string, or a RegExp that one row matches).
export function rowsShow(rows, text) {
  return rows.some((row) => (text instanceof RegExp ? text.test(row) : row.includes(text)));
}

// Waits until the screen shows `text` (at most `timeoutMs`), looking every 50 ms; fails
// with the screen as it was. With `shown` false, until the screen no longer shows it.
export async function waitForText(page, text, timeoutMs = 20000, shown = true) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const rows = await screenRows(page);
    if (rowsShow(rows, text) === shown) return rows;
    if (Date.now() > deadline) {
      const what = shown ? 'never showed' : 'kept showing';
      throw new Error(`the screen ${what} "${text}":\n${rows.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export function waitForTextGone(page, text, timeoutMs = 20000) {
  return waitForText(page, text, timeoutMs, false);
}

// The foreground colour of the cell at (x, y): its ANSI palette index (0-15), or -1 when
// the cell has the default colour.
export async function foregroundAt(page, x, y) {
  return (await coloursAt(page, x, y)).fg;
}

// The colours of the cell at (x, y), { fg, bg }: ANSI palette indexes (0-15), -1 for the
// default colour.
export function coloursAt(page, x, y) {
  return page.evaluate(([column, row]) => {
    const buffer = window.vireoTerminal.buffer.active;
    const cell = buffer.getLine(buffer.viewportY + row).getCell(column);
    return {
      fg: cell.isFgPalette() ? cell.getFgColor() : -1,
      bg: cell.isBgPalette() ? cell.getBgColor() : -1,
    };
  }, [x, y]);
}

// Waits until `ready()` resolves to a true value (at most `timeoutMs`), asking every 50 ms;
// resolves to that value. Fails with `what` and the last value.
export async function waitUntil(what, ready, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await ready();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen in ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The lines of the page's messages panel.
export function messageLines(page) {
  return page.locator('#messages div').allTextContents();
}

// Downloads `name` with its link in the files panel; resolves to its bytes.
export async function download(page, name) {
  const link = page.locator('#files').getByRole('link', { name, exact: true });
  const [started] = await Promise.all([page.waitForEvent('download'), link.click()]);
  assert.equal(started.suggestedFilename(), name);
  return readFile(await started.path());
}

// A file for the picker or a drop: { name, mimeType, buffer }.
export function fileFor(name, content) {
  return { name, mimeType: 'application/octet-stream', buffer: Buffer.from(content) };
}

// Drops `files` (from fileFor) on the page, as dragging them from a file manager does.
export async function dropFiles(page, files) {
  const transfer = await page.evaluateHandle((list) => {
    const data = new DataTransfer();
    for (const { name, bytes } of list) data.items.add(new File([new Uint8Array(bytes)], name));
    return data;
  }, files.map(({ name, buffer }) => ({ name, bytes: [...buffer] })));
  for (const type of ['dragenter', 'dragover', 'drop']) {
    await page.locator('#screen').dispatchEvent(type, { dataTransfer: transfer });
  }
}

export async function saveScreenshot(page, name) {
  await mkdir(screenshotFolder, { recursive: true });
  await page.screenshot({ path: join(screenshotFolder, name + '.png') });
}
