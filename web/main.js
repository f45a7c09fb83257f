// The page: an 80x25 xterm.js terminal in the console's sixteen colours, scaled to the
// window, that the emulator (vireo.js, built from the same C++ as the terminal program)
// draws into and takes its keys from. A row of buttons types the keys that browsers keep
// for themselves. `?rom=NAME.ROM` starts with that ROM, as `vireo NAME.ROM` does.
//
// The program's working folder (/vireo, in memory) holds the example ROMs, each with its
// symbol file, at start. Files opened or dropped on the page go into it, and a source (.asm)
// is assembled there by the assembler built into the program, as `vireo-asm NAME.asm` does
// (its symbol file too). The files panel lists the folder, each file with a link that
// downloads its bytes as they are at that moment.
'use strict';

(function () {
  // The console's colours, in ANSI order (red is 1, blue is 4): the emulator's frames name
  // them by SGR numbers 30-37 and 90-97 (and 40-47, 100-107 for backgrounds).
  const theme = {
    background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0',
    black: '#000000', red: '#800000', green: '#008000', yellow: '#808000',
    blue: '#000080', magenta: '#800080', cyan: '#008080', white: '#c0c0c0',
    brightBlack: '#808080', brightRed: '#ff0000', brightGreen: '#00ff00',
    brightYellow: '#ffff00', brightBlue: '#0000ff', brightMagenta: '#ff00ff',
    brightCyan: '#00ffff', brightWhite: '#ffffff',
  };

  // The bytes an xterm sends for each key that has a button.
  const functionKeys = ['\x1bOP', '\x1bOQ', '\x1bOR', '\x1bOS', '\x1b[15~', '\x1b[17~',
                        '\x1b[18~', '\x1b[19~', '\x1b[20~', '\x1b[21~', '\x1b[23~', '\x1b[24~'];
  const pauseKey = '\x13';  // Ctrl+S, which the emulator takes as Pause/Break

  const folder = '/vireo';  // the program's working folder (web_terminal.js makes it)
  const filesLookInterval = 500;  // ms between two looks at the folder for the files panel

  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const fileList = document.getElementById('files');
  const messages = document.getElementById('messages');
  const terminal = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme,
    fontFamily: '"DejaVu Sans Mono", Consolas, "Courier New", monospace', fontSize: 16,
    drawBoldTextInBrightColors: false, cursorBlink: true,
  });
  terminal.open(screen);
  window.vireoTerminal = terminal;

  let program = null;  // the running module, null before it starts and once it has ended
  let kept = new Map();  // name -> bytes: the files of an ended run, for the next start
  let waitingSources = [];  // sources put in while no program ran, assembled at its start
  let errorLines = null;  // takes the program's error lines while the assembler runs
  function type(data) {
    if (program) program.vireoWeb.type(data);
  }
  terminal.onData(type);

  // Function keys and Pause go to the emulator, whether the terminal has the focus or not,
  // and never to the browser (F5 must not reload the page, F1 not open help); so does
  // Ctrl+S (Pause too), which would save the page. With the focus in the terminal, xterm.js
  // types the function keys and Ctrl+S itself.
  window.addEventListener('keydown', (event) => {
    const inTerminal = document.activeElement === terminal.textarea;
    const match = /^F([1-9]|1[0-2])$/.exec(event.key);
    if (match) {
      event.preventDefault();
      if (!inTerminal) type(functionKeys[Number(match[1]) - 1]);
    } else if (event.key === 'Pause') {
      event.preventDefault();
      type(pauseKey);
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 's') {
      event.preventDefault();
      if (!inTerminal) type(pauseKey);
    }
  }, true);

  const keys = document.getElementById('keys');
  function addKeyButton(label, data) {
    const button = document.createElement('button');
    button.textContent = label;
    button.addEventListener('click', () => {
      type(data);
      terminal.focus();
    });
    keys.appendChild(button);
  }
  functionKeys.forEach((data, index) => addKeyButton('F' + (index + 1), data));
  addKeyButton('Pause', pauseKey);

  // The largest font at which 80x25 cells fit the space beside the panel. Cells do not grow
  // quite in proportion to the font (they are whole pixels), so a size that overflows is
  // taken down until it fits.
  function fitToWindow() {
    const cells = terminal.element.querySelector('.xterm-screen');
    const fits = () => cells.offsetWidth <= screen.clientWidth &&
      cells.offsetHeight <= screen.clientHeight;
    const size = terminal.options.fontSize;
    const scale = Math.min(screen.clientWidth / cells.offsetWidth,
                           screen.clientHeight / cells.offsetHeight);
    let wanted = Math.max(6, Math.floor(size * scale));
    if (wanted !== size) terminal.options.fontSize = wanted;
    while (!fits() && wanted > 6) terminal.options.fontSize = --wanted;
  }
  window.addEventListener('resize', fitToWindow);
  fitToWindow();

  // ---- The working folder: the running program's, or the files an ended run left.

  // A stamp that changes when a file is written: its size and modification time.
  function listFolder() {
    if (!program) {
      return [...kept].map(([name, data]) => ({ name, size: data.length, stamp: 'kept' }));
    }
    const entries = [];
    for (const name of program.FS.readdir(folder)) {
      const info = program.FS.stat(folder + '/' + name);
      if (!program.FS.isFile(info.mode)) continue;
      entries.push({ name, size: info.size, stamp: info.size + '@' + info.mtime.getTime() });
    }
    return entries;
  }

  function readFromFolder(name) {
    return program ? program.FS.readFile(folder + '/' + name) : kept.get(name);
  }

  function writeToFolder(name, data) {
    if (program) program.FS.writeFile(folder + '/' + name, data);
    else kept.set(name, data);
  }

  function readAll(module) {
    const files = new Map();
    for (const name of module.FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (module.FS.isFile(module.FS.stat(path).mode)) files.set(name, module.FS.readFile(path));
    }
    return files;
  }

  // ---- The files panel. Every half second (and after the page's own changes) it looks at
  // the folder's names and stamps, which costs a few microseconds, and draws the list again
  // only when they have changed. A file that the program wrote and that has not been
  // downloaded since is marked, and closing the page then asks first.

  let stamps = new Map();  // name -> stamp at the last look
  let shownList = '';  // what the panel shows, to redraw only on a change
  const unsaved = new Set();  // names of files written here and not downloaded since

  // Looks at the folder. With `baseline`, what is there now counts as unchanged.
  function refreshFiles(baseline = false) {
    const entries = listFolder().sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const now = new Map(entries.map((entry) => [entry.name, entry.stamp]));
    if (!baseline && program) {
      for (const [name, stamp] of now) if (stamps.get(name) !== stamp) unsaved.add(name);
    }
    for (const name of unsaved) if (!now.has(name)) unsaved.delete(name);
    stamps = now;
    const list = JSON.stringify(entries.map((entry) => [entry.name, entry.size, unsaved.has(entry.name)]));
    if (list !== shownList) {
      shownList = list;
      drawFiles(entries);
    }
  }
  setInterval(() => refreshFiles(), filesLookInterval);

  function sizeText(size) {
    return size < 1024 ? size + ' B' : (size / 1024).toFixed(1) + ' KB';
  }

  function drawFiles(entries) {
    fileList.replaceChildren(...entries.map((entry) => {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.textContent = entry.name;
      link.download = entry.name;
      link.href = '#';
      link.title = 'Download ' + entry.name;
      // The bytes are taken when the link is used, so that they are the file's as it is
      // then (a Blob URL per use, dropped a minute later).
      for (const use of ['click', 'auxclick', 'contextmenu']) {
        link.addEventListener(use, () => prepareDownload(link, entry.name, use !== 'contextmenu'));
      }
      link.addEventListener('click', () => setTimeout(() => terminal.focus()));
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = (unsaved.has(entry.name) ? 'new, ' : '') + sizeText(entry.size);
      item.append(link, size);
      return item;
    }));
  }

  // Points `link` at the bytes of `name`; `downloading` when the use downloads them at
  // once (the context menu only offers to).
  function prepareDownload(link, name, downloading) {
    const data = readFromFolder(name);
    if (!data) return;
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    link.href = url;
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    if (downloading) {
      unsaved.delete(name);
      setTimeout(() => refreshFiles());
    }
  }

  window.addEventListener('beforeunload', (event) => {
    refreshFiles();
    if (unsaved.size > 0) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // ---- Messages about files put in and sources assembled.

  function showMessages(lines) {
    messages.replaceChildren(...lines.map(([kind, text]) => {
      const line = document.createElement('div');
      line.className = kind;
      line.textContent = text;
      return line;
    }));
  }

  // Assembles the source `name` in the working folder into its ROM file as `vireo-asm name`
  // does, with the assembler built into the program. The program may be waiting for a key
  // or in the middle of a run meanwhile: the call is made straight into the module (ccall
  // would wait for the program to wake). Returns vireo-asm's exit status and its messages
  // (FILE:LINE:COLUMN: MESSAGE).
  function assemble(name) {
    if (!program) throw new Error('the program has ended');
    // A name that starts with "-" would be taken for an option.
    const argument = name.startsWith('-') ? './' + name : name;
    const size = program.lengthBytesUTF8(argument) + 1;
    const text = program._malloc(size);
    program.stringToUTF8(argument, text, size);
    errorLines = [];
    try {
      const status = program._vireo_assemble(text);
      return { status, messages: errorLines };
    } finally {
      errorLines = null;
      program._free(text);
    }
  }

  // Assembles `name` and says what came of it: the files it wrote, or its errors.
  function assembleAndReport(name) {
    const before = new Map(listFolder().map((entry) => [entry.name, entry.stamp]));
    const result = assemble(name);
    const written = listFolder()
      .filter((entry) => entry.name !== name && before.get(entry.name) !== entry.stamp)
      .map((entry) => entry.name)
      .sort();
    if (result.status === 0) {
      return [['done', `${name}: assembled into ${written.join(', ')}`]];
    }
    return [['error', `${name}: not assembled`],
      ...result.messages.map((message) => ['error', message])];
  }

  const isSource = (name) => /\.asm$/i.test(name);

  // A name that the folder can hold as a file of its own.
  const usableName = (name) => name !== '' && name !== '.' && name !== '..' &&
    !/[/\0]/.test(name);

  // Puts `files` (File objects, from the picker or a drop) into the working folder, then
  // assembles the sources among them.
  async function addFiles(files) {
    const lines = [];
    const added = [];
    for (const file of files) {
      if (!usableName(file.name)) {
        lines.push(['error', `"${file.name}" is not a name for a file in the working folder`]);
        continue;
      }
      writeToFolder(file.name, new Uint8Array(await file.arrayBuffer()));
      added.push(file.name);
    }
    refreshFiles();
    for (const name of added) unsaved.delete(name);  // the user has these already
    for (const name of added) {
      if (!isSource(name)) {
        lines.push(['done', `${name}: put into the working folder`]);
      } else if (program) {
        lines.push(...assembleAndReport(name));
      } else {
        waitingSources.push(name);
        lines.push(['done', `${name}: put into the working folder, assembled at the next start`]);
      }
    }
    refreshFiles();
    showMessages(lines);
    terminal.focus();
  }

  const picker = document.getElementById('open-files');
  document.getElementById('open').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const files = [...picker.files];
    picker.value = '';  // the same file may be opened again
    addFiles(files);
  });

  // Dropping files anywhere on the page puts them into the folder.
  let dragDepth = 0;  // dragenter/dragleave pairs of the elements under the pointer
  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event)) return;
    dragDepth++;
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) document.body.classList.remove('dragging');
  });
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    dragDepth = 0;
    document.body.classList.remove('dragging');
    if (!carriesFiles(event)) return;
    event.preventDefault();  // the browser would open the file instead of the page
    addFiles([...event.dataTransfer.files]);
  });

  // ---- The program's life.

  const rom = new URLSearchParams(location.search).get('rom');

  // Starts the program with the files that an ended run left in the working folder. They
  // are put there once the example ROMs are (a ROM assembled in an earlier run is not
  // replaced by the example of the same name), before main runs.
  async function start() {
    status.textContent = '';
    terminal.reset();
    terminal.focus();
    const files = kept;
    const module = {
      terminal,
      arguments: rom ? [rom] : [],
      print: (text) => console.log(text),
      printErr: (text) => (errorLines ? errorLines.push(text) : console.warn(text)),
      onRuntimeInitialized: () => {
        kept = new Map();
        for (const [name, data] of files) module.FS.writeFile(folder + '/' + name, data);
        program = module;
        refreshFiles(true);
      },
      onExit: (code) => ended(module, 'The program has ended (exit status ' + code + ').'),
      onAbort: (what) => ended(module, 'The program has stopped: ' + what),
    };
    await createVireo(module);
    // main has run up to its first wait by now.
    const sources = waitingSources;
    waitingSources = [];
    if (program === module && sources.length > 0) {
      showMessages(sources.flatMap((name) => assembleAndReport(name)));
      refreshFiles();
    }
  }

  // The program has ended (or failed): its files stay, for downloads and the next start.
  function ended(module, message) {
    if (program !== module) return;
    refreshFiles();
    kept = readAll(module);
    program = null;
    status.textContent = message;
    const again = document.createElement('button');
    again.textContent = 'Start again';
    again.addEventListener('click', () => begin());
    status.appendChild(again);
    refreshFiles();
  }

  function begin() {
    start().catch((error) => {
      status.textContent = 'The emulator could not start: ' + error;
    });
  }

  // The working folder, for the page's own tools, tests and users' scripts.
  window.vireoPage = {
    assemble,
    addFiles,
    writeFile: (name, data) => {
      writeToFolder(name, typeof data === 'string' ? new TextEncoder().encode(data) : data);
      refreshFiles();
    },
    readFile: readFromFolder,
    files: () => listFolder().map((entry) => entry.name).sort(),
  };

  // The end of the program travels up from where it last resumed as an ExitStatus error,
  // after onExit has told the page.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  begin();
})();
