// The page's working folder: files opened or dropped on the page go into it, sources are
// assembled there, and the files panel downloads what the program wrote, the same bytes
// as the terminal build writes.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { nativeUnavailableReason, runSteps, startNative } from './native.mjs';
import {
  download, dropFiles, fileFor, loadRom, messageLines, saveScreenshot, siteFolder,
  useBrowser, waitForText, waitUntil,
} from './support.mjs';

const { openPage } = useBrowser();

const examples = new URL('../../examples/', import.meta.url);
const helloSource = () => readFile(new URL('hello.asm', examples), 'utf8');

// The names in the files panel.
function panelNames(page) {
  return page.locator('#files a').allTextContents();
}

// Waits until the files panel lists `name`.
function waitForFile(page, name) {
  return page.locator('#files').getByRole('link', { name, exact: true }).waitFor();
}

async function waitForMessage(page, text) {
  await waitUntil(`the message "${text}"`, async () => (await messageLines(page)).includes(text));
}

// Answers the prompts of one exporter or dump: each [prompt, entry] in turn, then the
// file name "OUT", then the key that its "Done." waits for.
function answers(entries, done = 'Done.') {
  return [
    ...entries.flatMap(([prompt, entry]) => [['wait', prompt], ['type', entry], ['press', 'Enter']]),
    ['wait', 'Filename? Press return to exit.'], ['type', 'OUT'], ['press', 'Enter'],
    ['wait', done], ['press', 'Enter'],
  ];
}

// From the main menu: execution logging on, hello.ROM loaded and run to its halt (LOG.TXT),
// then every exporter and every dump of the program's words into files named OUT, and back
// to the main menu.
const [first, last] = ['$0400', '$0440'];
const everyFile = [
  ['wait', 'Waiting for user...'],
  ['press', 's'], ['wait', 'Toggle CPU execution logging'],
  ['press', '4'], ['wait', /execution logging\s+\[ENABLED\]/], ['press', 'r'],
  ['wait', 'Select a function to continue.'],
  ['press', 'c'], ['wait', 'Do not include the file extension!'], ['type', 'hello'],
  ['press', 'Enter'], ['wait', 'File loaded.'], ['press', 'z'],
  ['wait', 'Select a function to continue.'],
  ['press', 'r'], ['wait', 'System halted.'], ['press', 'z'],
  ['wait', 'Select a function to continue.'],
  ['press', 'e'], ['wait', 'Memory export tool'], ['press', 'c'],
  ...answers([['ROM begin address?', first], ['ROM end address?', last]]),
  ['wait', 'Memory export tool'], ['press', 'd'],
  ...answers([['Start address?', first], ['End address?', last]]),
  ['wait', 'Memory export tool'], ['press', 'b'],
  ...answers([['ROM begin address?', first], ['ROM end address?', last]]),
  ['wait', 'Memory export tool'], ['press', 'r'],
  ['wait', 'Select a function to continue.'],
  ['press', 'd'], ['wait', 'Dump tools menu'], ['press', 'm'],
  ...answers([['Start address? Use $ to denote hex.', '$0400'], ['Number of bytes x16?', '5']]),
  ['wait', 'Dump tools menu'], ['press', 's'], ...answers([]),
  ['wait', 'Dump tools menu'], ['press', 'c'], ...answers([], 'Done writing.'),
  ['wait', 'Dump tools menu'], ['press', 'r'],
  ['wait', 'Select a function to continue.'],
];

// The native program runs the same steps under tmux, in a folder holding the page's own
// hello.ROM; every file it leaves there must be in the page's folder, with the same bytes
// when downloaded from the files panel.
test('the files panel downloads the same bytes as the terminal build writes', async (t) => {
  const unavailable = await nativeUnavailableReason();
  if (unavailable) {
    t.skip(unavailable);
    return;
  }
  const hello = await readFile(join(siteFolder, 'examples/hello.ROM'));
  const pane = await startNative([['hello.ROM', hello]]);
  t.after(() => pane.close());
  await runSteps(everyFile, { pane });
  const expected = await pane.files();
  expected.delete('hello.ROM');
  assert.deepEqual([...expected.keys()], ['LOG.TXT', 'OUT.ROM', 'OUT.TXT', 'OUT.cpu', 'OUT.mem',
    'OUT.stk', 'OUT_HI.BIN', 'OUT_LO.BIN']);

  const page = await openPage(t);
  await runSteps(everyFile, { page });
  for (const name of expected.keys()) await waitForFile(page, name);
  await saveScreenshot(page, 'files-written');
  assert.deepEqual(await panelNames(page), ['LOG.TXT', 'OUT.ROM', 'OUT.TXT', 'OUT.cpu', 'OUT.mem',
    'OUT.stk', 'OUT_HI.BIN', 'OUT_LO.BIN', 'echo.ROM', 'echo.sym', 'hello.ROM', 'hello.sym',
    'primes.ROM', 'primes.sym', 'stack.ROM', 'stack.sym']);
  for (const [name, bytes] of expected) {
    assert.ok((await download(page, name)).equals(bytes), `${name} as downloaded`);
  }
});

test('an .asm file opened with Open is assembled into its ROM, which runs', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Open...' }).click(),
  ]);
  await chooser.setFiles([fileFor('MINE.asm', await helloSource())]);
  await waitForMessage(page, 'MINE.asm: assembled into MINE.ROM, MINE.sym');
  await waitForFile(page, 'MINE.ROM');
  assert.ok((await panelNames(page)).includes('MINE.asm'));
  await saveScreenshot(page, 'opened-and-assembled');
  await loadRom(page, 'MINE');  // the keys reach the program: the focus is back in it
  await page.keyboard.press('r');
  await waitForText(page, 'Hello from the Vireo!');
  await waitForText(page, 'System halted.');
});

test('dropped files go into the folder; a dropped source is assembled, its errors shown', async (t) => {
  const page = await openPage(t, '?rom=echo.ROM');
  await waitForText(page, 'Echo: type something');
  // During a run: the source is assembled while the program runs on.
  const echo = await readFile(join(siteFolder, 'examples/echo.ROM'));
  await dropFiles(page, [fileFor('BAD.asm', 'start:  LDAN\n        FOO 3\n'),
    fileFor('COPY.ROM', echo), fileFor('DROP.asm', await helloSource())]);
  await waitUntil('the messages of the drop', async () => (await messageLines(page)).length === 5);
  assert.deepEqual(await messageLines(page), [
    'BAD.asm: not assembled',
    'BAD.asm:1:13: LDAN needs an operand',
    "BAD.asm:2:9: unknown mnemonic 'FOO'",
    'COPY.ROM: put into the working folder',
    'DROP.asm: assembled into DROP.ROM, DROP.sym',
  ]);
  await waitForFile(page, 'DROP.ROM');
  const names = await panelNames(page);
  for (const name of ['BAD.asm', 'COPY.ROM', 'DROP.asm']) assert.ok(names.includes(name), name);
  assert.ok(!names.includes('BAD.ROM'));
  assert.ok((await download(page, 'COPY.ROM')).equals(echo));
  await saveScreenshot(page, 'dropped');
  await page.keyboard.type('still running');
  await waitForText(page, 'still running');
  await page.keyboard.press('Escape');
  await waitForText(page, 'Select a function to continue.');
  await loadRom(page, 'DROP');
  await page.keyboard.press('r');
  await waitForText(page, 'Hello from the Vireo!');
  await waitForText(page, 'System halted.');
});

test('files outlive the program: kept after Exit, a source dropped then assembled at the start', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  // The user's own hello.ROM (the echo program) stays in place of the example.
  const echo = await readFile(join(siteFolder, 'examples/echo.ROM'));
  await dropFiles(page, [fileFor('hello.ROM', echo)]);
  await waitForMessage(page, 'hello.ROM: put into the working folder');
  await page.keyboard.press('x');
  await waitForText(page, 'Are you sure you want to exit?');
  await page.keyboard.press('y');
  await page.locator('#status').getByText('The program has ended (exit status 0).').waitFor();
  await dropFiles(page, [fileFor('LATER.asm', await helloSource())]);
  await waitForMessage(page, 'LATER.asm: put into the working folder, assembled at the next start');
  await waitForFile(page, 'LATER.asm');
  assert.equal((await download(page, 'LATER.asm')).toString(), await helloSource());
  await page.locator('#status').getByRole('button', { name: 'Start again' }).click();
  await waitForMessage(page, 'LATER.asm: assembled into LATER.ROM, LATER.sym');
  await waitForFile(page, 'LATER.ROM');
  await waitForText(page, 'No file is currently loaded!');
  assert.ok((await download(page, 'hello.ROM')).equals(echo));
  await loadRom(page, 'LATER');
  await page.keyboard.press('r');
  await waitForText(page, 'Hello from the Vireo!');
  await page.keyboard.press('z');
  await waitForText(page, 'Select a function to continue.');
  await loadRom(page, 'hello');
  await page.keyboard.press('r');
  await waitForText(page, 'Echo: type something');
});

// Closing the page drops the folder: it asks first while a file that the program wrote has
// not been downloaded since.
test('leaving the page asks first while a written file has not been downloaded', async (t) => {
  const page = await openPage(t);
  await waitForText(page, 'Waiting for user...');
  const leavingAsks = () => page.evaluate(() => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(await leavingAsks(), false);  // the examples came with the page
  await runSteps([
    ['press', 'd'], ['wait', 'Dump tools menu'], ['press', 'c'],
    ...answers([], 'Done writing.'), ['wait', 'Dump tools menu'],
  ], { page });
  await waitForFile(page, 'OUT.cpu');
  await waitUntil('the page asking first', leavingAsks);
  assert.match(await page.locator('#files li', { hasText: 'OUT.cpu' }).textContent(), /new/);
  await download(page, 'OUT.cpu');
  assert.equal(await leavingAsks(), false);
});
