; The curve dump: a file without magnitude lists shows what it holds, a
; file with them shows their format too, and after a file that was not
; read the dump says so. The files hold one curve "REFERENCE" with an
; x-axis dimension "FREQ" and a dimension "LEVEL" (8 points in
; points.cur, none in nopoints.cur); badid.cur has a wrong file id.
ITT
RDCURVEFILE @h nopoints.cur
DUMPCURVEDATA
RDCURVEFILE @h points.cur
DUMPCURVEDATA
RDCURVEFILE @h badid.cur
DUMPCURVEDATA
RDCURVEFILE @h missing.cur
DUMPCURVEDATA
!Q
