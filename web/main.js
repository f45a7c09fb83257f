// The page: an 80x25 xterm.js terminal in the console's sixteen colours, scaled to the
// window, that the emulator (vireo.js, built from the same C++ as the terminal program)
// draws into and takes its keys from. A row of buttons types the keys that browsers keep
// for themselves. `?rom=NAME.ROM` starts with that ROM, as `vireo NAME.ROM` does.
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

  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const terminal = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme,
    fontFamily: '"DejaVu Sans Mono", Consolas, "Courier New", monospace', fontSize: 16,
    drawBoldTextInBrightColors: false, cursorBlink: true,
  });
  terminal.open(screen);
  window.vireoTerminal = terminal;

  let program = null;  // the running module, null once it has ended
  let errorLines = null;  // takes the program's error lines while the assembler runs
  function type(data) {
    if (program) program.vireoWeb.type(data);
  }
  terminal.onData(type);

  // Function keys go to the emulator, whether the terminal has the focus or not, and never
  // to the browser (F5 must not reload the page, F1 not open help).
  window.addEventListener('keydown', (event) => {
    const match = /^F([1-9]|1[0-2])$/.exec(event.key);
    if (match) {
      event.preventDefault();
      if (document.activeElement !== terminal.textarea) {
        type(functionKeys[Number(match[1]) - 1]);
      }
    } else if (event.key === 'Pause') {
      event.preventDefault();
      type(pauseKey);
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

  // The largest font at which 80x25 cells fit the space below the buttons.
  function fitToWindow() {
    const cells = terminal.element.querySelector('.xterm-screen');
    const size = terminal.options.fontSize;
    const scale = Math.min(screen.clientWidth / cells.offsetWidth,
                           screen.clientHeight / cells.offsetHeight);
    const wanted = Math.max(6, Math.floor(size * scale));
    if (wanted !== size) terminal.options.fontSize = wanted;
  }
  window.addEventListener('resize', fitToWindow);
  fitToWindow();

  const rom = new URLSearchParams(location.search).get('rom');

  // Starts the program; the files that an ended run left in the working folder stay there.
  async function start(files) {
    status.textContent = '';
    terminal.reset();
    terminal.focus();
    program = await createVireo({
      terminal,
      arguments: rom ? [rom] : [],
      preRun: [function (module) {
        module.FS.mkdirTree('/vireo');
        for (const [name, data] of files) module.FS.writeFile('/vireo/' + name, data);
      }],
      print: (text) => console.log(text),
      printErr: (text) => (errorLines ? errorLines.push(text) : console.warn(text)),
      onExit: (code) => ended(code),
    });
  }

  function workingFiles(module) {
    const files = [];
    for (const name of module.FS.readdir('/vireo')) {
      const path = '/vireo/' + name;
      if (module.FS.isFile(module.FS.stat(path).mode)) files.push([name, module.FS.readFile(path)]);
    }
    return files;
  }

  function ended(code) {
    const files = program ? workingFiles(program) : [];
    program = null;
    status.textContent = 'The program has ended (exit status ' + code + ').';
    const again = document.createElement('button');
    again.textContent = 'Start again';
    again.addEventListener('click', () => start(files));
    status.appendChild(again);
  }

  // Assembles the source `name` in the working folder into its ROM file as `vireo-asm name`
  // does, with the assembler built into the program. The program may be waiting for a key
  // meanwhile: the call is made straight into the module (ccall would wait for the program
  // to wake). Returns vireo-asm's exit status and its messages (FILE:LINE:COLUMN: MESSAGE).
  function assemble(name) {
    if (!program) throw new Error('the program has ended');
    const size = program.lengthBytesUTF8(name) + 1;
    const text = program._malloc(size);
    program.stringToUTF8(name, text, size);
    errorLines = [];
    try {
      const status = program._vireo_assemble(text);
      return { status, messages: errorLines };
    } finally {
      errorLines = null;
      program._free(text);
    }
  }

  // The working folder, for the page's own tools, tests and users' scripts.
  window.vireoPage = {
    assemble,
    writeFile: (name, data) => program.FS.writeFile('/vireo/' + name, data),
    readFile: (name) => program.FS.readFile('/vireo/' + name),
    files: () => (program ? workingFiles(program).map(([name]) => name) : []),
  };

  // The end of the program travels up from where it last resumed as an ExitStatus error,
  // after onExit has told the page.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  start([]).catch((error) => {
    status.textContent = 'The emulator could not start: ' + error;
  });
})();
