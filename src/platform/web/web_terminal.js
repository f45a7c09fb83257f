// The page's side of the browser backend (web_terminal.cpp), run before the program starts
// (emcc --pre-js). The page creates the module with `terminal`, an xterm.js Terminal that
// the frames are written to, and types keys with `module.vireoWeb.type(data)`: the bytes a
// terminal sends for them, as xterm.js's onData reports them. The working folder is
// /vireo, where the page puts the example ROMs before the program starts.

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdirTree('/vireo');
  FS.chdir('/vireo');
});

Module['vireoWeb'] = (function () {
  var input = [];            // typed bytes not yet taken by the program
  var endWait = null;        // ends the program's wait for input
  var endTurn = null;        // ends the browser's turn
  var encoder = new TextEncoder();
  // A message to ourselves is the quickest way back after one turn of the event loop:
  // a timer would come back no sooner than 4 ms once timers nest.
  var channel = new MessageChannel();
  channel.port1.onmessage = function () {
    var end = endTurn;
    endTurn = null;
    if (end) end();
  };
  return {
    type: function (data) {
      var bytes = typeof data === 'string' ? encoder.encode(data) : data;
      for (var i = 0; i < bytes.length; i++) input.push(bytes[i]);
      if (endWait) endWait();
    },
    write: function (bytes) { Module['terminal'].write(bytes); },
    takeInput: function (into) {
      var count = Math.min(into.length, input.length);
      for (var i = 0; i < count; i++) into[i] = input[i];
      input.splice(0, count);
      return count;
    },
    waitForInput: function (timeoutMs) {
      if (input.length > 0) return Promise.resolve();
      return new Promise(function (resolve) {
        var timer = null;
        endWait = function () {
          endWait = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(endWait, timeoutMs);
      });
    },
    browserTurn: function () {
      return new Promise(function (resolve) {
        endTurn = resolve;
        channel.port2.postMessage(0);
      });
    },
  };
})();
