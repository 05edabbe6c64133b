// A worker of the page: its own copy of the module draws figures and makes
// files, so that the page's thread only shows them. It takes the settings as
// a link, the one form the page's settings all have, and answers each
// request in the order it came. A save runs in a worker of its own, which
// the page ends to stop it and after it, so that its memory goes back.
(function () {
  'use strict';

  const ready = SinevaneModule().then((m) => {
    m._PageStart();
    m._PageDrawOnChange(0); // this copy draws only at the size asked
    return m;
  });

  function withText(m, texts, call) {
    const pointers = texts.map((t) => {
      const size = m.lengthBytesUTF8(t) + 1;
      const p = m._malloc(size);
      m.stringToUTF8(t, p, size);
      return p;
    });
    try { return call(...pointers); } finally { pointers.forEach((p) => m._free(p)); }
  }
  const message = (m) => m.UTF8ToString(m._PageMessage());
  // A copy of the module's bytes that outlives the module's next call.
  const copyOut = (m, pointer, count) => m.HEAPU8.slice(pointer, pointer + count);

  function openLink(m, link) {
    if (!withText(m, [link], (p) => m._PageOpenLink(p))) throw new Refusal(message(m));
  }

  class Refusal extends Error {}

  let surface = null;
  function drawFigure(m, request) {
    openLink(m, request.link);
    const started = performance.now();
    const side = Math.min(Math.max(request.side, m._PageMinDrawSide()), m._PageMaxDrawSide());
    const pointer = m._PageDrawAt(side);
    const ms = performance.now() - started;
    if (!surface || surface.width !== side) surface = new OffscreenCanvas(side, side);
    const context = surface.getContext('2d', { alpha: false });
    context.putImageData(new ImageData(new Uint8ClampedArray(m.HEAPU8.buffer, pointer, side * side * 4), side, side), 0, 0);
    const bitmap = surface.transferToImageBitmap();
    self.postMessage({ kind: 'drawn', id: request.id, bitmap, side, ms }, [bitmap]);
  }

  function timeDraws(m, request) {
    openLink(m, request.link);
    self.postMessage({ kind: 'timed', id: request.id, ms: m._PageTimeDraws(request.repeats, request.side) });
  }

  function sendFile(id, bytes) {
    self.postMessage({ kind: 'file', id, bytes: bytes.buffer }, [bytes.buffer]);
  }

  function savePicture(m, request) {
    openLink(m, request.link);
    self.postMessage({ kind: 'progress', id: request.id, done: 0, total: 1 });
    if (!withText(m, [request.size], (p) => m._PageMakePng(p, request.transparent ? 1 : 0))) {
      throw new Refusal(message(m));
    }
    sendFile(request.id, copyOut(m, m._PageFile(), m._PageFileSize()));
  }

  // Finishing an animated file copies its frames once more.
  const FinishingCopies = 2;

  // The frames go out one at a time, each with word of how far the save is.
  function saveAnimation(m, request) {
    openLink(m, request.link);
    if (!withText(m, request.sweep, (...p) => m._PageSetSweep(...p)) ||
        !withText(m, [request.extension, request.size],
          (e, p) => m._PageStartAnimation(e, p, request.transparent ? 1 : 0))) {
      throw new Refusal(message(m));
    }
    const total = m._PageFrames();
    const limit = m._PageMemoryLimit();
    let first = 0;
    while (m._PageSaving()) {
      if (!m._PageAddFrames(1)) throw new Refusal(message(m));
      const done = m._PageSaving() ? m._PageFramesSaved() : total;
      // The first frames tell what the rest will hold: a save that cannot
      // fit stops at its start, not when the memory runs out at its end.
      if (done === 1) first = m._PageMemoryInUse();
      else if (done < total && (done <= 8 || (done & (done - 1)) === 0)) {
        const now = m._PageMemoryInUse();
        const need = now + (now - first) / (done - 1) * (total - done) * FinishingCopies;
        if (need > limit) {
          throw new Refusal('its ' + total + ' frames at ' + request.size + ' pixels a side need about ' +
            (need / 1e9).toFixed(1) + ' GB, more memory than the browser gives');
        }
      }
      self.postMessage({ kind: 'progress', id: request.id, done, total });
    }
    sendFile(request.id, copyOut(m, m._PageFile(), m._PageFileSize()));
  }

  const work = { draw: drawFigure, time: timeDraws, png: savePicture, animation: saveAnimation };

  let queue = ready;
  self.onmessage = (event) => {
    const request = event.data;
    queue = queue.then((m) => {
      try {
        work[request.kind](m, request);
      } catch (error) {
        // A refusal is the module's own sentence; anything else is named as it came.
        const said = error instanceof Refusal ? error.message : String(error);
        self.postMessage({ kind: 'refused', id: request.id, message: said });
      }
      return m;
    });
  };
  ready.catch((error) => self.postMessage({ kind: 'failed', message: String(error) }));
})();
