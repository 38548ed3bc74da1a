# Plots the figures that `peer_bench --data FILE` writes: nanoseconds per node per step against
# the region half-width w (8k-node lattice) and against the lattice size.
# Usage: gnuplot -e "data='peer.dat'; out='docs/peer_bench.png'" bench/peer_plot.gp
if (!exists("data")) data = 'peer.dat'
if (!exists("out")) out = 'docs/peer_bench.png'

set terminal pngcairo size 1200,500 font "DejaVu Sans,11"
set output out
set multiplot layout 1,2 title "Cantilever lattice: this engine (averaged mode) against Bullet btSoftBody" font ",13"
set grid
set key top left font ",9" spacing 1.1
set ylabel "ns of CPU time per node per step"
set yrange [0:*]
# Headroom above the highest line for the key.
set offsets 0, 0, graph 0.3, 0

set title "Against w (20 x 20 x 20 lattice, 8,000 nodes)"
set xlabel "region half-width w of this engine"
set xrange [0.8:4.2]
set xtics ("1" 1, "2" 2, "4" 4)
# Block 1 columns: w, engine, then Bullet's settings (constant in w).
plot data index 1 using 1:2 with linespoints lw 3 pt 7 ps 1.5 lc rgb "#1f77b4" title "this engine", \
     '' index 1 using 1:3 with lines lw 2 dt 2 lc rgb "#ff7f0e" title "Bullet, face links, 1 it", \
     '' index 1 using 1:4 with lines lw 2 dt 2 lc rgb "#d62728" title "Bullet, face links, 4 it", \
     '' index 1 using 1:5 with lines lw 2 dt 1 lc rgb "#2ca02c" title "Bullet, 26 links, 1 it", \
     '' index 1 using 1:6 with lines lw 2 dt 1 lc rgb "#9467bd" title "Bullet, 26 links, 4 it"

set title "Against lattice size"
set xlabel "nodes"
set logscale x
set xrange [700:90000]
set xtics ("1k" 1000, "8k" 8000, "64k" 64000)
# Block 0 columns: nodes, engine w1, Bullet face 1, engine w2, Bullet face 4, engine w4,
# Bullet 26 1, Bullet 26 4.
plot data index 0 using 1:2 with linespoints lw 2 pt 7 lc rgb "#aec7e8" title "this engine, w = 1", \
     '' index 0 using 1:4 with linespoints lw 3 pt 7 lc rgb "#1f77b4" title "this engine, w = 2", \
     '' index 0 using 1:6 with linespoints lw 2 pt 7 lc rgb "#08306b" title "this engine, w = 4", \
     '' index 0 using 1:3 with linespoints lw 2 dt 2 pt 5 lc rgb "#ff7f0e" title "Bullet, face links, 1 it", \
     '' index 0 using 1:5 with linespoints lw 2 dt 2 pt 5 lc rgb "#d62728" title "Bullet, face links, 4 it", \
     '' index 0 using 1:7 with linespoints lw 2 pt 5 lc rgb "#2ca02c" title "Bullet, 26 links, 1 it", \
     '' index 0 using 1:8 with linespoints lw 2 pt 5 lc rgb "#9467bd" title "Bullet, 26 links, 4 it"
unset multiplot
