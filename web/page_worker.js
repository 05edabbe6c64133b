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

  // Rows a call of the PNG's encoder: few enough that an 8192 picture tells
  // its progress dozens of times, enough that the calls cost nothing.
  const PixelsACall = 1 << 21;

  // The picture drawn at once, then encoded a band of rows at a time, each
  // band with word of how far the save is.
  function savePicture(m, request) {
    openLink(m, request.link);
    const side = withText(m, [request.size], (p) => m._PageImageSide(p));
    if (!side) throw new Refusal(message(m));
    self.postMessage({ kind: 'progress', id: request.id, done: 0, total: side });
    if (!withText(m, [request.size], (p) => m._PageStartPng(p, request.transparent ? 1 : 0))) {
      throw new Refusal(message(m));
    }
    const rows = Math.max(1, Math.floor(PixelsACall / side));
    while (m._PageSavingPng()) {
      if (!m._PageAddPngRows(rows)) throw new Refusal(message(m));
      self.postMessage({ kind: 'progress', id: request.id, done: m._PageSavingPng() ? m._PagePngRowsSaved() : side,
        total: side });
    }
    sendFile(request.id, copyOut(m, m._PageFile(), m._PageFileSize()));
  }

  // The link carries the page's whole list of sweeps; a link without one
  // takes the single sweep of the request's fields.
  function sweepOf(m, request) {
    return m._PageSweepCount() > 0 || withText(m, request.sweep, (...p) => m._PageSetSweep(...p));
  }

  // A drawing or a mesh: made whole at once, as the command line makes it.
  function saveOutline(m, request) {
    openLink(m, request.link);
    self.postMessage({ kind: 'progress', id: request.id, done: 0, total: 1 });
    const made = request.kind === 'svg'
      ? withText(m, [request.size], (p) => m._PageMakeDrawing(p, request.transparent ? 1 : 0))
      : withText(m, [request.kind], (p) => m._PageMakeMesh(p));
    if (!made) throw new Refusal(message(m));
    sendFile(request.id, copyOut(m, m._PageFile(), m._PageFileSize()));
  }

  // What the module made of the file since the last call, each piece with
  // its place, handed out so that the module holds no more than a frame's.
  function sendPieces(m, id) {
    for (let i = 0; i < m._PagePieceCount(); ++i) {
      const bytes = copyOut(m, m._PagePiece(i), m._PagePieceSize(i));
      self.postMessage({ kind: 'piece', id, position: m._PagePiecePosition(i), bytes: bytes.buffer }, [bytes.buffer]);
    }
    m._PageDropPieces();
  }

  // The frames go out one at a time, each with word of how far the save is,
  // and the file's bytes with them, as a video's do.
  function saveAnimation(m, request) {
    openLink(m, request.link);
    if (!sweepOf(m, request) ||
        !withText(m, [request.extension, request.size],
          (e, p) => m._PageStartAnimation(e, p, request.transparent ? 1 : 0, 1))) {
      throw new Refusal(message(m));
    }
    const total = m._PageFrames();
    while (m._PageSaving()) {
      if (!m._PageAddFrames(1)) throw new Refusal(message(m));
      sendPieces(m, request.id);
      self.postMessage({ kind: 'progress', id: request.id, done: m._PageSaving() ? m._PageFramesSaved() : total, total });
    }
    self.postMessage({ kind: 'file', id: request.id, bytes: null });
  }

  // Video: the sweep's frames drawn here, encoded by the browser's video
  // encoder and put into its container by the muxer, which hands the file
  // out in pieces, each with its place, as it is made: the file is never
  // whole in this worker.
  const Containers = {
    webm: { codec: 'vp09.00.41.08', muxer: () => new WebMMuxer.Muxer(muxing(WebMMuxer, 'V_VP9')) },
    mp4: { codec: 'avc1.640034', muxer: () => new Mp4Muxer.Muxer(muxing(Mp4Muxer, 'avc')), even: true },
  };
  let muxed = null; // what the muxer of the video under way is told
  function muxing(library, codec) {
    const target = new library.StreamTarget({
      chunked: true,
      chunkSize: PieceBytes,
      onData: (data, position) => {
        const bytes = data.slice();
        if (library === WebMMuxer) endAtLastFrame(bytes, position);
        self.postMessage({ kind: 'piece', id: muxed.id, position, bytes: bytes.buffer }, [bytes.buffer]);
      },
    });
    const options = { target, video: { codec, width: muxed.side, height: muxed.side, frameRate: muxed.fps } };
    if (library === Mp4Muxer) options.fastStart = { expectedVideoChunks: muxed.frames }; // its index at the front
    return options;
  }
  const PieceBytes = 1 << 20;

  // The WebM muxer gives a file the start of its last frame as its length,
  // where a player takes the end of that frame: the length, a float of
  // milliseconds in the header before the first cluster, is set to the end.
  const ClusterId = [0x1F, 0x43, 0xB6, 0x75];
  const DurationId = [0x44, 0x89, 0x88]; // and 8 bytes follow
  function findBytes(data, pattern, from, end) {
    for (let i = from; i + pattern.length <= end; ++i) {
      if (pattern.every((byte, k) => data[i + k] === byte)) return i;
    }
    return -1;
  }
  function endAtLastFrame(data, position) {
    if (muxed.headerEnd === undefined && position === 0) {
      const at = findBytes(data, ClusterId, 0, data.length);
      muxed.headerEnd = at < 0 ? data.length : at;
    }
    const end = Math.min(data.length, (muxed.headerEnd || 0) - position);
    const at = findBytes(data, DurationId, 0, end);
    if (at >= 0 && at + 11 <= data.length) {
      new DataView(data.buffer, at + 3, 8).setFloat64(0, muxed.frames * 1000 / muxed.fps);
    }
  }
  // Bits a second for a frame rate and side: enough that the figure's edges
  // keep their sharpness.
  const bitrate = (side, fps) => Math.round(side * side * fps * 0.4);

  function videoConfig(container, side, fps) {
    return { codec: Containers[container].codec, width: side, height: side, bitrate: bitrate(side, fps),
      framerate: fps, latencyMode: 'quality', avc: container === 'mp4' ? { format: 'avc' } : undefined };
  }

  async function saveVideo(m, request) {
    if (typeof VideoEncoder !== 'function') throw new Refusal('this browser has no video encoder');
    openLink(m, request.link);
    if (!sweepOf(m, request)) throw new Refusal(message(m));
    const container = Containers[request.container];
    const side = withText(m, [request.size], (p) => m._PageImageSide(p));
    if (!side) throw new Refusal(message(m));
    if (container.even && side % 2 !== 0) throw new Refusal('an MP4 video takes an even size, not ' + side);
    const frames = m._PageFrames();
    const fps = m._PageFps();
    const config = videoConfig(request.container, side, fps);
    const supported = await VideoEncoder.isConfigSupported(config);
    if (!supported.supported) {
      throw new Refusal('this browser cannot encode ' + request.container.toUpperCase() + ' video ' + side +
        ' pixels a side');
    }
    muxed = { id: request.id, side, fps, frames };
    const muxer = container.muxer();
    let failure = null;
    const encoder = new VideoEncoder({
      output: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
      error: (error) => { failure = error; },
    });
    encoder.configure(config);
    const frameMicroseconds = 1e6 / fps;
    for (let k = 0; k < frames; ++k) {
      m._PageShowFrame(k);
      const pointer = m._PageDrawAt(side);
      const frame = new VideoFrame(m.HEAPU8.subarray(pointer, pointer + side * side * 4), {
        format: 'RGBX', codedWidth: side, codedHeight: side,
        timestamp: Math.round(k * frameMicroseconds), duration: Math.round(frameMicroseconds),
      });
      encoder.encode(frame, { keyFrame: k % (2 * fps) === 0 });
      frame.close();
      // The encoder's queue kept short, so that the frames waiting to be
      // encoded do not pile up in memory.
      while (encoder.encodeQueueSize > 2 && !failure) await new Promise((go) => setTimeout(go, 1));
      if (failure) throw new Refusal('the video encoder stopped: ' + failure.message);
      self.postMessage({ kind: 'progress', id: request.id, done: k + 1, total: frames });
    }
    await encoder.flush();
    encoder.close();
    if (failure) throw new Refusal('the video encoder stopped: ' + failure.message);
    muxer.finalize();
    self.postMessage({ kind: 'file', id: request.id, bytes: null });
  }

  const work = {
    draw: drawFigure, time: timeDraws, png: savePicture, svg: saveOutline, stl: saveOutline, obj: saveOutline,
    animation: saveAnimation, video: saveVideo,
  };

  let queue = ready;
  self.onmessage = (event) => {
    const request = event.data;
    queue = queue.then(async (m) => {
      try {
        await work[request.kind](m, request);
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
