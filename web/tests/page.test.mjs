// The page in a real browser: the emulator starts in it, draws its screens into xterm.js
// and takes the keys typed there and on the page's buttons.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import {
  foregroundAt, launchBrowser, saveScreenshot, screenRows, serveSite, waitForText,
  waitForTextGone,
} from './support.mjs';

let site;
let browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// A fresh page at `query`; errors that the page throws fail the test that opened it.
async function openPage(t, query = '') {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  t.after(async () => {
    await page.close();
    assert.deepEqual(errors, [], 'errors thrown in the page');
  });
  await page.goto(site.url + query);
  return page;
}

async function loadRom(page, name) {
  await page.keyboard.press('c');
  await waitForText(page, 'Do not include the file extension!');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await waitForText(page, 'File loaded.');
  await page.keyboard.press('z');
  await waitForText(page, 'Select a function to continue.');
}

test('the main menu appears, in its colours, with the title', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  const rows = await screenRows(page);
  const warning = rows.findIndex((row) => row.includes('No file is currently loaded!'));
  assert.notEqual(warning, -1, rows.join('\n'));
  assert.ok(rows.some((row) => row.includes('Select a function to continue.')));
  // Light red on black: console colour 12 is ANSI bright red, palette index 9.
  assert.equal(await foregroundAt(page, rows[warning].indexOf('No file'), warning), 9);
  assert.match(await page.title(), /^Vireo Emulator version /);
  await saveScreenshot(page, 'main-menu');
});

test('a ROM named in the address runs to its halt', async (t) => {
  const page = await openPage(t, '?rom=hello.ROM');
  await waitForText(page, 'Hello from the Vireo!');
  await waitForText(page, 'System halted.');
  await saveScreenshot(page, 'hello-halted');
});

test('a running program takes typed keys, F5 and Pause by key and button, and Esc', async (t) => {
  const page = await openPage(t, '?rom=echo.ROM');
  await waitForText(page, 'Echo: type something');
  await page.keyboard.type('typed in a browser');
  await waitForText(page, 'typed in a browser');
  await page.keyboard.press('F5');  // the browser's reload key reaches the program
  await waitForText(page, 'Current CPU Status Display');
  await page.keyboard.press('F4');
  await waitForText(page, 'typed in a browser');
  await page.getByRole('button', { name: 'F5', exact: true }).click();
  await waitForText(page, 'Current CPU Status Display');
  await saveScreenshot(page, 'echo-registers');
  await page.keyboard.press('Control+s');  // Pause/Break, as on a terminal
  await waitForText(page, 'Press any key to continue.');
  await page.keyboard.press('z');
  await waitForTextGone(page, 'Press any key to continue.');
  await page.getByRole('button', { name: 'Pause', exact: true }).click();
  await waitForText(page, 'Press any key to continue.');
  await page.keyboard.press('z');
  await page.keyboard.press('Escape');
  await waitForText(page, 'Select a function to continue.');
});

test('function keys reach the program, not the browser, wherever the focus is', async (t) => {
  const page = await openPage(t, '?rom=echo.ROM');
  await waitForText(page, 'Echo: type something');
  // Each F5's event, to ask once it has been handled whether the browser's own action
  // (reloading the page) was prevented.
  await page.evaluate(() => {
    window.f5Events = [];
    window.addEventListener('keydown', (event) => {
      if (event.key === 'F5') window.f5Events.push(event);
    }, true);
  });
  await page.keyboard.press('F5');
  await waitForText(page, 'Current CPU Status Display');
  await page.keyboard.press('F4');
  await waitForText(page, 'Echo: type something');
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('F5');
  await waitForText(page, 'Current CPU Status Display');
  const prevented = await page.evaluate(() => window.f5Events.map((event) => event.defaultPrevented));
  assert.deepEqual(prevented, [true, true]);
});

test('a source put into the working folder is assembled and runs', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  const source = await readFile(new URL('../../examples/hello.asm', import.meta.url), 'utf8');
  const results = await page.evaluate((text) => {
    vireoPage.writeFile('MINE.asm', text);
    vireoPage.writeFile('BAD.asm', 'start:  LDAN\n        FOO 3\n');
    return [vireoPage.assemble('MINE.asm'), vireoPage.assemble('BAD.asm'), vireoPage.files()];
  }, source);
  assert.deepEqual(results[0], { status: 0, messages: [] });
  assert.deepEqual(results[1], {
    status: 1,
    messages: ['BAD.asm:1:13: LDAN needs an operand', "BAD.asm:2:9: unknown mnemonic 'FOO'"],
  });
  assert.ok(results[2].includes('MINE.ROM'));
  assert.ok(!results[2].includes('BAD.ROM'));
  await loadRom(page, 'MINE');
  await page.keyboard.press('r');
  await waitForText(page, 'Hello from the Vireo!');
  await waitForText(page, 'System halted.');
  await saveScreenshot(page, 'assembled-and-run');
});

test('Exit ends the program; the page says so and starts it again', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  await page.keyboard.press('x');
  await waitForText(page, 'Are you sure you want to exit?');
  await page.keyboard.press('y');
  const status = page.locator('#status');
  await status.getByText('The program has ended (exit status 0).').waitFor();
  await saveScreenshot(page, 'ended');
  await status.getByRole('button', { name: 'Start again' }).click();
  await waitForText(page, 'No file is currently loaded!');
});
