// What the browser tests share: a static server for build-web/ on 127.0.0.1, Debian's
// Chromium driven by playwright-core (no browser download), and reading the emulator's
// screen from the xterm.js buffer of the page (window.vireoTerminal).
import { createReadStream } from 'node:fs';
import { mkdir, mkdtemp, rm, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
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

// Waits until the screen shows `text` (at most `timeoutMs`), looking every 50 ms; fails
// with the screen as it was. With `shown` false, until the screen no longer shows it.
export async function waitForText(page, text, timeoutMs = 20000, shown = true) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const rows = await screenRows(page);
    if (rows.some((row) => row.includes(text)) === shown) return rows;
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
export function foregroundAt(page, x, y) {
  return page.evaluate(([column, row]) => {
    const buffer = window.vireoTerminal.buffer.active;
    const cell = buffer.getLine(buffer.viewportY + row).getCell(column);
    return cell.isFgPalette() ? cell.getFgColor() : -1;
  }, [x, y]);
}

export async function saveScreenshot(page, name) {
  await mkdir(screenshotFolder, { recursive: true });
  await page.screenshot({ path: join(screenshotFolder, name + '.png') });
}
