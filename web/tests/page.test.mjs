// The page in a real browser: the emulator starts in it, draws its screens into xterm.js
// and takes the keys typed there and on the page's buttons.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import {
  coloursAt, loadRom, saveScreenshot, screenRows, useBrowser, waitForText, waitForTextGone,
  waitUntil,
} from './support.mjs';

const { openPage } = useBrowser();

// The main menu as the terminal build draws it in an 80x25 terminal.
const mainMenu = [
  'Kyt Vireo Emulator version 0.07w',
  '='.repeat(80),
  '',
  'No file is currently loaded!',
  'Select a function to continue.',
  '',
  ' Run                            Execute data held in memory',
  ' Monitor                        Manually view or modify contents of memory',
  ' Dump mode                      Select data to be dumped to a file',
  ' Export mode                    Select data to be exported to another format',
  ' BIN file loader                Load a binary file into memory',
  ' CROM loader                    Load a ROM file in compatibility mode',
  ' Load modern ROM                Select a file to be loaded into RAM',
  ' Insert disk                    Insert a disk image into an emulated drive',
  ' Setup                          View and change emulator settings',
  ' About                          Frequently answered questions',
  ' Exit                           Exit the program safely',
  '', '', '', '', '', '', '',
  'Waiting for user...',
];

// Cells of the menu and their colours as ANSI palette indexes: the console's colours 10
// (light green), 11 (light cyan), 12 (light red), 15 (white), 7 and 0 are ANSI 10, 14, 9,
// 15, 7 and 0.
const menuColours = [
  // [column, row, foreground, background, what]
  [0, 0, 10, 0, 'the K of the banner'], [1, 0, 14, 0, 'the y of the banner'],
  [2, 0, 9, 0, 'the t of the banner'], [4, 0, 15, 0, 'the title'],
  [0, 1, 0, 7, 'the rule'], [79, 1, 0, 7, 'the end of the rule'],
  [0, 3, 9, 0, 'the warning'], [0, 4, 14, 0, 'the prompt'],
  [1, 6, 10, 0, 'the hot letter R'], [2, 6, 15, 0, 'the rest of Run'],
  [40, 6, 15, 0, "Run's text"], [1, 13, 7, 0, 'Insert disk'],
  [40, 13, 7, 0, "Insert disk's text"], [1, 14, 10, 0, 'the hot letter S'],
  [1, 16, 15, 0, 'the E of Exit'], [2, 16, 10, 0, 'the hot letter x of Exit'],
  [3, 16, 15, 0, 'the rest of Exit'],
];

test('the main menu appears, in its colours, with the title', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  const rows = await screenRows(page);
  assert.deepEqual(rows.map((row) => row.trimEnd()), mainMenu);
  for (const [x, y, fg, bg, what] of menuColours) {
    assert.deepEqual(await coloursAt(page, x, y), { fg, bg }, `${what} at (${x}, ${y})`);
  }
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

test('F2 opens the debugger with the names of the symbol file beside the ROM', async (t) => {
  const page = await openPage(t, '?rom=echo.ROM');
  await waitForText(page, 'Echo: type something');
  await page.getByRole('button', { name: 'F2', exact: true }).click();
  await waitForText(page, 'Stopped by F2');
  await waitForText(page, 'names from echo.sym');
  await page.keyboard.type('b on_key');
  await page.keyboard.press('Enter');
  await page.keyboard.type('c');
  await page.keyboard.press('Enter');
  await waitForTextGone(page, 'Stopped by F2');
  await page.keyboard.type('k');
  await waitForText(page, /^Breakpoint 1 at \$[0-9a-f]{4} \[\d{5}\] on_key\s*$/);
  await saveScreenshot(page, 'echo-debugger');
  await page.keyboard.press('Escape');  // the run goes on and echoes the key
  await waitForText(page, /^k\|?\s*$/);  // the echo, and the cursor after it
  await waitForTextGone(page, 'Vireo debugger');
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

test('the browser keeps none of the function keys, Pause or Ctrl+S, wherever the focus is', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  await page.evaluate(() => {
    window.keyEvents = [];
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Control') window.keyEvents.push(event);
    }, true);
  });
  // The main menu takes these keys and draws itself again.
  const keys = [...Array.from({ length: 12 }, (_, i) => `F${i + 1}`), 'Pause', 'Control+s'];
  for (const focus of ['terminal', 'page']) {
    if (focus === 'page') await page.evaluate(() => document.activeElement.blur());
    for (const key of keys) await page.keyboard.press(key);
  }
  const prevented = await page.evaluate(() => window.keyEvents.map((event) => event.defaultPrevented));
  assert.deepEqual(prevented, Array(2 * keys.length).fill(true));
  await waitForText(page, 'Select a function to continue.');
});

// The 80x25 cells take the largest size at which they fit beside the files panel (below it
// in a narrow window).
test('the screen is scaled to the window', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  for (const [width, height] of [[1600, 1000], [1024, 720], [1280, 500], [700, 700]]) {
    await page.setViewportSize({ width, height });
    const fit = () => page.evaluate(() => {
      const space = document.getElementById('screen').getBoundingClientRect();
      const cells = document.querySelector('.xterm-screen').getBoundingClientRect();
      const inside = cells.width <= space.width && cells.height <= space.height;
      const filled = Math.max(cells.width / space.width, cells.height / space.height);
      return inside && filled >= 0.85 ? null : { space: [space.width, space.height],
        cells: [cells.width, cells.height] };
    });
    await waitUntil(`the screen fitting ${width}x${height}`, async () => (await fit()) === null)
      .catch(async (error) => assert.fail(`${error.message}: ${JSON.stringify(await fit())}`));
    await saveScreenshot(page, `scaled-${width}x${height}`);
  }
});
