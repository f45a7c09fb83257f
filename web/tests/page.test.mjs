// The page in a real browser: the emulator starts in it and shows its main menu.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  foregroundAt, launchBrowser, saveScreenshot, screenRows, serveSite, waitForText,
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

test('the main menu appears, in its colours, with the title', async () => {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(site.url);
  await waitForText(page, 'Waiting for user...');
  const rows = await screenRows(page);
  const warning = rows.findIndex((row) => row.includes('No file is currently loaded!'));
  assert.notEqual(warning, -1, rows.join('\n'));
  assert.ok(rows.some((row) => row.includes('Select a function to continue.')));
  // Light red on black: console colour 12 is ANSI bright red, palette index 9.
  assert.equal(await foregroundAt(page, rows[warning].indexOf('No file'), warning), 9);
  assert.match(await page.title(), /Vireo/);
  assert.deepEqual(errors, []);
  await saveScreenshot(page, 'main-menu');
  await page.close();
});
