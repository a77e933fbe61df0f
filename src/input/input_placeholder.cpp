// Picture and video readers live here.
