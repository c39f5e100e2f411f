// Before main: the persistent folder is IndexedDB, loaded into memory first so that the game reads its
// save and preferences as it would on the desktop (the web host writes changes back after each frame).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vorlix-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('vorlix: cannot read the saved game from IndexedDB: ' + err);
    removeRunDependency('vorlix-data');
  });
});

// For the page's tests: the save file's bytes as the desktop would read them, and a stored preference.
Module['vorlixExportSave'] = function () {
  var path = Module.ccall('vorlix_save_path', 'string', [], []);
  return FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : null;
};
Module['vorlixPrefInt'] = function (key, fallback) {
  return Module.ccall('vorlix_pref_int', 'number', ['string', 'number'], [key, fallback]);
};
// How far the page is: frames drawn, and the run (0 none, 1 ready for the first touch, 2 playing, 3 over).
Module['vorlixFrames'] = function () {
  return Module.ccall('vorlix_frames', 'number', [], []);
};
Module['vorlixRunState'] = function () {
  return Module.ccall('vorlix_run_state', 'number', [], []);
};
Module['vorlixLanguage'] = function () {
  return Module.ccall('vorlix_language', 'string', [], []);
};

// The promo clips through the page's own <video> element, for the video decoder's thread (which asks
// here through the main thread, the one that may touch the page). Frame n is the picture at its middle,
// sought, drawn into a canvas of the clip's size and copied into the program's memory; once it is taken
// the next one is sought at once, so it is usually ready when asked for.
Module['vorlixVideo'] = {
  clips: {},
  last: 0,
  open: function (path, fps) {
    if (!FS.analyzePath(path).exists) return 0;
    var video = document.createElement('video');
    var clip = { video: video, fps: fps, state: 0, error: '', pending: -1, ready: false, canvas: null,
                 url: URL.createObjectURL(new Blob([FS.readFile(path)])) };
    video.muted = true;
    video.playsInline = true;
    video.preload = 'auto';
    video.addEventListener('loadeddata', function () {
      if (clip.state !== 0) return;
      clip.canvas = document.createElement('canvas');
      clip.canvas.width = video.videoWidth;
      clip.canvas.height = video.videoHeight;
      clip.context = clip.canvas.getContext('2d', { willReadFrequently: true });
      clip.state = 1;
    });
    video.addEventListener('seeked', function () {
      if (clip.state !== 1 || !clip.context) return;
      clip.context.drawImage(video, 0, 0, clip.canvas.width, clip.canvas.height);
      clip.ready = true;
    });
    video.addEventListener('error', function () {
      clip.state = -1;
      clip.error = (video.error && (video.error.message || 'media error ' + video.error.code)) || 'cannot play';
    });
    video.src = clip.url;
    var id = ++this.last;
    this.clips[id] = clip;
    return id;
  },
  // 0 still loading, 1 ready, -1 failed (error(id) says why).
  state: function (id) {
    var clip = this.clips[id];
    return clip ? clip.state : -1;
  },
  error: function (id) {
    var clip = this.clips[id];
    return clip ? clip.error : 'closed';
  },
  info: function (id, what) {
    var v = this.clips[id].video;
    return what === 0 ? v.videoWidth : what === 1 ? v.videoHeight : (isFinite(v.duration) ? v.duration : 0);
  },
  seek: function (clip, n) {
    clip.pending = n;
    clip.ready = false;
    clip.video.currentTime = (n + 0.5) / clip.fps;
  },
  // Frame n's RGBA pixels (top row first) into memory at ptr: 1 done, 0 not ready yet, -1 failed.
  take: function (id, n, ptr) {
    var clip = this.clips[id];
    if (!clip || clip.state < 0) return -1;
    if (clip.state === 0) return 0;
    if (clip.pending !== n) this.seek(clip, n);
    if (!clip.ready) return 0;
    var w = clip.canvas.width, h = clip.canvas.height;
    new Uint8Array(wasmMemory.buffer, ptr, w * h * 4).set(clip.context.getImageData(0, 0, w, h).data);
    if ((n + 1.5) / clip.fps < clip.video.duration) this.seek(clip, n + 1);
    return 1;
  },
  close: function (id) {
    var clip = this.clips[id];
    if (!clip) return;
    delete this.clips[id];
    clip.video.removeAttribute('src');
    clip.video.load();
    URL.revokeObjectURL(clip.url);
  },
};
Module['vorlixSnakeSpin'] = function () {
  return Module.ccall('vorlix_snake_spin', 'number', [], []);
};
