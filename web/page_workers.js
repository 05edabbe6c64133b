// The page's workers, made from the page's own text: the module's script,
// inlined once, followed by the workers' script. The page's thread asks and
// shows; a worker draws and saves, so that no figure holds the page up.
const PageWorkers = (function () {
  'use strict';

  let address = null;
  function startWorker() {
    if (!address) {
      const text = ['sinevane-module', 'sinevane-worker'].map((id) => document.getElementById(id).textContent);
      address = URL.createObjectURL(new Blob([text.join('\n;\n')], { type: 'text/javascript' }));
    }
    return new Worker(address);
  }

  // Why a request came to no answer: stopped by the page, or refused by the
  // module with its reason.
  class Stopped extends Error {}

  // A worker taking requests by number; each answers once, with progress
  // on the way for a save.
  class Helper {
    constructor() {
      this.worker = startWorker();
      this.waiting = new Map();
      this.next = 0;
      this.worker.onmessage = (event) => this.answer(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.failAll(new Error(event.message || 'the worker stopped'));
      };
    }

    ask(request, onProgress, onPiece) {
      const id = ++this.next;
      return new Promise((resolve, reject) => {
        this.waiting.set(id, { resolve, reject, onProgress, onPiece });
        this.worker.postMessage(Object.assign({ id }, request));
      });
    }

    answer(reply) {
      if (reply.kind === 'failed') {
        this.failAll(new Error(reply.message));
        return;
      }
      const asked = this.waiting.get(reply.id);
      if (!asked) return;
      if (reply.kind === 'progress') {
        if (asked.onProgress) asked.onProgress(reply.done, reply.total);
        return;
      }
      if (reply.kind === 'piece') {
        if (asked.onPiece) asked.onPiece(reply.position, reply.bytes);
        return;
      }
      this.waiting.delete(reply.id);
      if (reply.kind === 'refused') asked.reject(new Error(reply.message));
      else asked.resolve(reply);
    }

    failAll(error) {
      const waiting = Array.from(this.waiting.values());
      this.waiting.clear();
      waiting.forEach((asked) => asked.reject(error));
    }

    // Ends the worker wherever it is, and its memory with it.
    end() {
      this.worker.terminate();
      this.failAll(new Stopped('stopped'));
    }
  }

  // The figure on the page's canvas, drawn by one worker at the canvas's
  // backing size. While a figure is being drawn only the latest request
  // waits: those between are dropped, as a slow figure's frames must be.
  class Figure {
    constructor(canvas, onChange) {
      this.canvas = canvas;
      this.context = canvas.getContext('2d', { alpha: false });
      this.helper = new Helper();
      this.onChange = onChange;
      this.drawing = false;
      this.next = null;
      this.lastMs = 0; // the worker's time for the last figure
      this.lastSide = canvas.width;
    }

    get busy() { return this.drawing || this.next !== null; }

    draw(link, side) {
      if (this.drawing) {
        this.next = { link, side };
        return;
      }
      this.drawing = true;
      this.onChange({ busy: true });
      this.helper.ask({ kind: 'draw', link, side }).then((reply) => {
        if (this.canvas.width !== reply.side) {
          this.canvas.width = reply.side;
          this.canvas.height = reply.side;
        }
        this.context.drawImage(reply.bitmap, 0, 0);
        reply.bitmap.close();
        this.lastMs = reply.ms;
        this.lastSide = reply.side;
        return null;
      }, (error) => error).then((error) => {
        this.drawing = false;
        const next = this.next;
        this.next = null;
        if (next) this.draw(next.link, next.side);
        else this.onChange({ busy: false, error });
      });
    }

    // Milliseconds a figure takes in the worker at a side, over `repeats`.
    time(link, side, repeats) {
      return this.helper.ask({ kind: 'time', link, side, repeats }).then((reply) => reply.ms);
    }
  }

  // A file that comes in pieces, each with its place, some written over
  // later (a container states sizes at its start), kept as the parts of a
  // Blob, which the browser may hold outside the page's memory.
  class PiecedFile {
    constructor() {
      this.parts = []; // { start, blob }, in order, end to end
      this.size = 0;
    }

    write(position, bytes) {
      const blob = new Blob([bytes]);
      const end = position + blob.size;
      if (position >= this.size) {
        if (position > this.size) this.parts.push({ start: this.size, blob: new Blob([new ArrayBuffer(position - this.size)]) });
        this.parts.push({ start: position, blob });
        this.size = end;
        return;
      }
      const parts = [];
      for (const part of this.parts) {
        const partEnd = part.start + part.blob.size;
        if (partEnd <= position || part.start >= end) {
          parts.push(part);
          continue;
        }
        if (part.start < position) parts.push({ start: part.start, blob: part.blob.slice(0, position - part.start) });
        if (partEnd > end) parts.push({ start: end, blob: part.blob.slice(end - part.start) });
      }
      parts.push({ start: position, blob });
      parts.sort((x, y) => x.start - y.start);
      this.parts = parts;
      this.size = Math.max(this.size, end);
    }

    blob(type) { return new Blob(this.parts.map((part) => part.blob), { type }); }
  }

  // One save in a worker of its own, ended when the save ends or is
  // stopped. `onProgress(done, total)` follows it; it ends in the file's
  // Blob of `type`, whether the worker sent it whole or in pieces.
  function save(request, type, onProgress) {
    const helper = new Helper();
    const pieces = new PiecedFile();
    const done = helper.ask(request, onProgress, (position, bytes) => pieces.write(position, bytes))
      .then((reply) => (reply.bytes ? new Blob([reply.bytes], { type }) : pieces.blob(type)));
    const finish = () => helper.end();
    done.then(finish, finish);
    return { done, stop: () => helper.end() };
  }

  return { Figure, save, Stopped, PiecedFile };
})();
