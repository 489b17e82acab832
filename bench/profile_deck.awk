# Generates a profile-program deck for the benchmark: NSEC sections of NPTS ground points
# each (a channel with overbanks on a bed slope of 0.001) and NPROF profiles of rising
# discharge. Usage: awk -v NSEC=800 -v NPTS=100 -v NPROF=14 -f profile_deck.awk
function fld(v, w) { return sprintf("%" w "s", v) }
function num(v, w,   s, d) {
  for (d = 3; d >= 0; d--) {
    s = sprintf("%." d "f", v); sub(/0+$/, "", s); if (s !~ /\./) s = s "."
    if (length(s) <= w) break
  }
  return fld(s, w)
}
function card(id, n, a,   s, i) {
  s = id
  for (i = 1; i <= 10; i++) s = s ((i <= n && a[i] != "") ? num(a[i], i == 1 ? 6 : 8) : fld("", i == 1 ? 6 : 8))
  print s
}
BEGIN {
  if (NSEC == "") NSEC = 800; if (NPTS == "") NPTS = 100; if (NPROF == "") NPROF = 14
  for (p = 1; p <= NPROF; p++) {
    q = 2000 + 500 * (p - 1)
    print "T1    BENCHMARK DECK FOR THE PROFILE PROGRAM"
    print "T2    " NSEC " SECTIONS OF " NPTS " POINTS"
    print "T3      BENCHMARK PROFILE RUN"
    delete a; a[5] = -1; a[8] = q; a[9] = 0; card("J1", 9, a)
    delete a; a[1] = (p == 1) ? 1 : p; card("J2", 1, a)
    if (p > 1) continue
    delete a; a[1] = 0.06; a[2] = 0.06; a[3] = 0.035; a[4] = 0.1; a[5] = 0.3; card("NC", 5, a)
    dx = 6.0; w = dx * (NPTS - 1)
    for (k = 1; k <= NSEC; k++) {
      z0 = 100 + 0.2 * (k - 1); len = (k == 1) ? 0 : 200
      stl = dx * int(0.41 * (NPTS - 1)); str = dx * int(0.59 * (NPTS - 1))
      delete a; a[1] = k; a[2] = NPTS; a[3] = stl; a[4] = str; a[5] = len; a[6] = len; a[7] = len
      card("X1", 7, a)
      n = 0; delete a
      for (i = 0; i < NPTS; i++) {
        s = i * dx
        if (s < stl) e = z0 + 8 + 6 * (stl - s) / stl
        else if (s > str) e = z0 + 8 + 6 * (s - str) / (w - str)
        else e = z0 + 8 * (1 - sin(3.14159265 * (s - stl) / (str - stl))) + 0.3 * ((i * 7) % 3)
        a[++n] = e; a[++n] = s
        if (n == 10) { card("GR", 10, a); delete a; n = 0 }
      }
      if (n > 0) card("GR", n, a)
    }
    print "EJ"
  }
  print "ER"
}
